import { CircleHelp, Plus, Target, Trash2 } from "lucide-react";
import type { TargetCell } from "@/elements/types";
import { Button } from "@/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/card";
import { Input } from "@/ui/input";
import { useToast } from "@/ui/toast";
import { containsCyrillic } from "./elementForm";

interface TargetCellsEditorProps {
  cells: TargetCell[];
  onChange: (cells: TargetCell[]) => void;
}

const NEW_ROW: TargetCell = { sheet: "L", cell: "" };

function replaced(cells: TargetCell[], index: number, change: Partial<TargetCell>): TargetCell[] {
  return cells.map((cell, i) => (i === index ? { ...cell, ...change } : cell));
}

export function TargetCellsEditor({ cells, onChange }: TargetCellsEditorProps) {
  const { warning } = useToast();

  // Addresses are stored as typed: only a Cyrillic letter, an easy slip on a Russian layout, is
  // refused.
  const changeAddress = (index: number, text: string) => {
    if (containsCyrillic(text)) {
      warning("Кириллические символы не разрешены в адресе ячейки", {
        title: "Недопустимый символ",
        duration: 3000,
      });
      return;
    }
    onChange(replaced(cells, index, { cell: text }));
  };

  return (
    <Card>
      <CardHeader className="flex-row items-center justify-between space-y-0 p-4">
        <CardTitle className="flex items-center gap-2 text-base">
          <Target aria-hidden className="h-4 w-4 text-blue-600" />
          Целевые ячейки
        </CardTitle>
        <Button
          type="button"
          variant="outline"
          size="sm"
          aria-label="Добавить ячейку"
          onClick={() => onChange([...cells, NEW_ROW])}
        >
          <Plus />
          Добавить
        </Button>
      </CardHeader>
      <CardContent className="p-4 pt-0">
        {cells.length === 0 ? (
          <div className="flex flex-col items-center py-4 text-center text-sm text-muted-foreground">
            <Target aria-hidden className="mb-2 h-8 w-8 text-gray-400" />
            <p>Добавьте ячейки для связи с элементом</p>
            <p className="text-xs">Например: A1, B5, C10</p>
          </div>
        ) : (
          <>
            <ul className="max-h-48 space-y-2 overflow-y-auto">
              {cells.map((cell, index) => (
                <CellRow
                  key={index}
                  cell={cell}
                  number={index + 1}
                  onSheet={(sheet) => onChange(replaced(cells, index, { sheet }))}
                  onAddress={(text) => changeAddress(index, text)}
                  onRemove={() => onChange(cells.filter((_, i) => i !== index))}
                />
              ))}
            </ul>
            <p className="mt-2 flex items-center gap-1 text-xs text-muted-foreground">
              <CircleHelp aria-hidden className="h-3.5 w-3.5" />
              Всего ячеек: {cells.length}
            </p>
          </>
        )}
      </CardContent>
    </Card>
  );
}

interface CellRowProps {
  cell: TargetCell;
  number: number;
  onSheet: (sheet: string) => void;
  onAddress: (text: string) => void;
  onRemove: () => void;
}

function CellRow({ cell, number, onSheet, onAddress, onRemove }: CellRowProps) {
  return (
    <li className="flex items-center gap-2 rounded-md border p-2">
      <div role="group" aria-label={`Лист ячейки ${number}`} className="flex gap-1">
        {["L", "R"].map((sheet) => (
          <Button
            key={sheet}
            type="button"
            size="icon"
            variant={cell.sheet === sheet ? "default" : "outline"}
            className="h-7 w-7"
            aria-pressed={cell.sheet === sheet}
            onClick={() => onSheet(sheet)}
          >
            {sheet}
          </Button>
        ))}
      </div>
      <Input
        className="h-8 w-28"
        placeholder="A12"
        aria-label={`Адрес ячейки ${number}`}
        value={cell.cell}
        onChange={(event) => onAddress(event.target.value)}
      />
      <Button
        type="button"
        variant="ghost"
        size="icon"
        className="ml-auto h-7 w-7"
        aria-label={`Удалить ячейку ${number}`}
        onClick={onRemove}
      >
        <Trash2 className="text-red-600" />
      </Button>
    </li>
  );
}
