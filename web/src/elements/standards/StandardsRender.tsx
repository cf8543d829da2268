import { LoaderCircle, Settings } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useStandards } from "@/api/standardQueries";
import { Button } from "@/ui/button";
import type { ElementRenderProps } from "../registry";
import { TargetCellsBadge } from "../TargetCellsBadge";
import { StandardDetails } from "./StandardDetails";
import { numberedStandardNames, standardsLimit, type StandardsValue } from "./standardNames";
import { StandardsPicker } from "./StandardsPicker";

const NONE: string[] = [];

export function StandardsRender({ config, value, onChange }: ElementRenderProps<StandardsValue>) {
  const standards = useStandards();
  const [pickerOpen, setPickerOpen] = useState(false);
  const chosen = value?.standardIds ?? config.selectedStandards ?? NONE;
  const list = standards.data;

  const report = useRef(onChange);
  useEffect(() => {
    report.current = onChange;
  });

  // A preset choice arrives without names; they are filled in once the standards are known.
  const needsNames = !value?.standardNames?.length;
  useEffect(() => {
    if (!list?.length || chosen.length === 0 || !needsNames) return;
    const standardNames = numberedStandardNames(chosen, list);
    if (standardNames.length > 0) report.current({ standardIds: chosen, standardNames });
  }, [list, chosen, needsNames]);

  function save(ids: string[]) {
    onChange({ standardIds: ids, standardNames: numberedStandardNames(ids, list ?? []) });
  }

  const byId = new Map((list ?? []).map((standard) => [standard.id, standard]));
  const rows = chosen.flatMap((id) => byId.get(id) ?? []);

  return (
    <div className="relative h-full w-full space-y-2">
      <TargetCellsBadge targetCells={config.targetCells} />
      <div className="flex items-center justify-between gap-2 pr-4">
        <span className="text-sm font-medium">Эталоны</span>
        <Button type="button" variant="outline" size="sm" onClick={() => setPickerOpen(true)}>
          <Settings aria-hidden />
          Настроить
        </Button>
      </div>
      {standards.isPending && chosen.length > 0 ? (
        // A preset choice is not shown until its standards are known; until then nothing is
        // said to be missing.
        <div className="flex items-center justify-center gap-2 rounded-md border border-dashed p-3 text-sm text-muted-foreground">
          <LoaderCircle aria-hidden className="h-4 w-4 animate-spin" />
          Загрузка эталонов...
        </div>
      ) : rows.length === 0 ? (
        <div className="flex items-center justify-center gap-2 rounded-md border border-dashed p-3 text-sm text-muted-foreground">
          <Settings aria-hidden className="h-4 w-4 opacity-40" />
          Эталоны не выбраны
        </div>
      ) : (
        <ol aria-label="Выбранные эталоны" className="space-y-1">
          {rows.map((standard, index) => (
            // In a narrow field the details move under the name rather than squeeze it away.
            <li key={standard.id} className="flex flex-wrap items-center gap-x-2 gap-y-1 text-sm">
              <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-primary text-xs text-primary-foreground">
                {index + 1}
              </span>
              <span className="min-w-32 flex-1 truncate" title={standard.name}>
                {standard.name}
              </span>
              <StandardDetails standard={standard} />
            </li>
          ))}
        </ol>
      )}
      <StandardsPicker
        open={pickerOpen}
        onClose={() => setPickerOpen(false)}
        selected={chosen}
        onChange={save}
        maxItems={standardsLimit(config.maxItems)}
      />
    </div>
  );
}
