import { FileText, Settings } from "lucide-react";
import { Button } from "@/ui/button";
import type { ElementPreviewProps } from "../registry";
import { standardsLimit } from "./standardNames";

export function StandardsPreview({ config }: ElementPreviewProps) {
  const rows = Array.from({ length: standardsLimit(config.maxItems) }, (_row, index) => index + 1);
  return (
    <div className="w-full space-y-2" aria-hidden>
      <div className="flex items-center justify-between gap-2">
        <span className="text-sm font-medium">Эталоны</span>
        <Button type="button" variant="outline" size="sm" disabled tabIndex={-1}>
          <Settings />
          Настроить
        </Button>
      </div>
      <ol className="space-y-1">
        {rows.map((number) => (
          <li key={number} className="flex items-center gap-2">
            <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-gray-200 text-xs text-gray-600">
              {number}
            </span>
            <span className="h-2.5 w-16 rounded bg-gray-200" />
            <span className="h-2.5 flex-1 rounded bg-gray-100" />
            <FileText className="h-3 w-3 text-gray-300" />
            <span className="h-4 w-10 rounded bg-gray-200" />
          </li>
        ))}
      </ol>
    </div>
  );
}
