import { FileSpreadsheet, Loader2, Upload } from "lucide-react";
import { useId, useRef, type ChangeEvent } from "react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/popover";

export interface ExcelFilePanelProps {
  fileName?: string;
  isLoading: boolean;
  onFileChange: (event: ChangeEvent<HTMLInputElement>) => void;
}

/** Uploads or replaces the template's Excel file; the page does the upload. */
export function ExcelFilePanel({ fileName, isLoading, onFileChange }: ExcelFilePanelProps) {
  const input = useRef<HTMLInputElement>(null);
  const inputId = useId();
  const titleId = useId();
  const known = Boolean(fileName);
  return (
    <Popover>
      <PopoverTrigger asChild>
        <Button
          type="button"
          variant="ghost"
          size="sm"
          disabled={isLoading}
          aria-label="Шаблон"
          className={cn("gap-1", known ? "text-emerald-700" : "text-muted-foreground")}
        >
          <FileSpreadsheet aria-hidden />
          {isLoading ? <Loader2 aria-hidden className="animate-spin" /> : <span>Шаблон</span>}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" className="w-80 space-y-3" aria-labelledby={titleId}>
        <div>
          <h2 id={titleId} className="text-sm font-semibold">
            Excel файл
          </h2>
          <p className="text-xs text-muted-foreground">
            Загрузите или обновите Excel файл для шаблона
          </p>
        </div>
        {known && (
          <div className="space-y-1">
            <p className="text-xs font-medium">Текущий файл:</p>
            <div
              title={fileName}
              className="flex items-center gap-2 rounded-md border border-emerald-200 bg-emerald-50 px-2 py-1 text-sm text-emerald-700"
            >
              <FileSpreadsheet aria-hidden className="h-4 w-4 flex-shrink-0" />
              <span className="truncate">{fileName}</span>
            </div>
          </div>
        )}
        <label htmlFor={inputId} className="sr-only">
          Excel файл шаблона
        </label>
        <input
          ref={input}
          id={inputId}
          type="file"
          accept=".xlsx,.xls"
          tabIndex={-1}
          className="sr-only"
          onChange={onFileChange}
        />
        <Button
          type="button"
          variant="outline"
          size="sm"
          className="w-full"
          disabled={isLoading}
          onClick={() => input.current?.click()}
        >
          {isLoading ? <Loader2 aria-hidden className="animate-spin" /> : <Upload aria-hidden />}
          {isLoading ? "Загрузка..." : known ? "Заменить файл" : "Загрузить файл"}
        </Button>
      </PopoverContent>
    </Popover>
  );
}
