import { Info, Settings } from "lucide-react";
import { useId, useState } from "react";
import { Button } from "@/ui/button";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import type { ElementEditorProps } from "../registry";
import type { InterfaceElement } from "../types";
import { standardsLimit } from "./standardNames";
import { StandardsPicker } from "./StandardsPicker";

const LIMIT_CHOICES = [3, 7, 9, 10, 12];

type StandardsSettings = Partial<
  Pick<InterfaceElement, "maxItems" | "targetCells" | "selectedStandards">
>;

// A stored limit outside the usual choices is still shown, so that it is not silently lost.
function limitChoices(current: number): number[] {
  return LIMIT_CHOICES.includes(current)
    ? LIMIT_CHOICES
    : [...LIMIT_CHOICES, current].sort((a, b) => a - b);
}

export function StandardsEditor({ config, onChange }: ElementEditorProps) {
  const [pickerOpen, setPickerOpen] = useState(false);
  const limitId = useId();
  const maxItems = standardsLimit(config.maxItems);
  const preset = config.selectedStandards ?? [];

  function report(change: StandardsSettings) {
    onChange({
      maxItems,
      targetCells: config.targetCells ?? [],
      selectedStandards: preset,
      ...change,
    });
  }

  return (
    <div className="space-y-4">
      <div className="space-y-1.5">
        <Label htmlFor={limitId}>Максимум эталонов</Label>
        <Select
          value={String(maxItems)}
          onValueChange={(chosen) => report({ maxItems: Number(chosen) })}
        >
          <SelectTrigger id={limitId} className="w-24">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {limitChoices(maxItems).map((choice) => (
              <SelectItem key={choice} value={String(choice)}>
                {choice}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <p className="text-xs text-muted-foreground">
          Максимальное количество эталонов для выбора (0-12)
        </p>
      </div>

      <div className="space-y-1.5">
        <span className="text-sm font-medium">Предустановленные эталоны</span>
        <div className="flex items-center gap-2">
          <Button type="button" variant="outline" onClick={() => setPickerOpen(true)}>
            <Settings aria-hidden />
            {preset.length > 0 ? `Выбрано: ${preset.length}` : "Выбрать эталоны"}
          </Button>
          {preset.length > 0 && (
            <Button type="button" variant="ghost" onClick={() => report({ selectedStandards: [] })}>
              Очистить
            </Button>
          )}
        </div>
        <p className="text-xs text-muted-foreground">
          Эталоны, которые будут выбраны по умолчанию при создании протокола
        </p>
      </div>

      <div className="flex gap-2 rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900">
        <Info aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
        <div>
          <p className="font-medium">Как это работает:</p>
          <ul className="list-inside list-disc">
            <li>Выберите максимальное количество эталонов</li>
            <li>Настройте предустановленные эталоны (опционально)</li>
            <li>При создании протокола пользователь сможет изменить выбор</li>
          </ul>
        </div>
      </div>

      <StandardsPicker
        open={pickerOpen}
        onClose={() => setPickerOpen(false)}
        selected={preset}
        onChange={(selectedStandards) => report({ selectedStandards })}
        maxItems={maxItems}
      />
    </div>
  );
}
