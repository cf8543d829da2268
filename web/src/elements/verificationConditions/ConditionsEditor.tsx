import { Calendar, CircleAlert } from "lucide-react";
import { useLaboratories, useLaboratoryData } from "@/api/conditionLoaders";
import { Badge } from "@/ui/badge";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import type { ElementEditorProps } from "../registry";
import { VERIFICATION_DATE_KEY } from "./conditionCells";
import { cellChoices, mappedAddress, withMapping } from "./conditionMappings";
import { ConditionIcon } from "./ConditionIcon";
import { LaboratorySelect } from "./LaboratorySelect";
import { UnreadableLaboratoryNotice } from "./UnreadableLaboratoryNotice";

// Radix lists need a non-empty value for every entry; this one stands for "no cell".
const NO_CELL = "__none__";

interface MappableRow {
  key: string;
  name: string;
  unit?: string;
}

const DATE_ROW: MappableRow = { key: VERIFICATION_DATE_KEY, name: "Дата поверки" };

export function ConditionsEditor({ config, onChange }: ElementEditorProps) {
  const laboratories = useLaboratories();
  const laboratoryData = useLaboratoryData(config.selectedLaboratoryId);
  const cells = config.targetCells ?? [];
  const mappings = config.conditionMappings ?? [];
  const conditionRows: MappableRow[] = (laboratoryData.data?.conditionTypes ?? []).map((type) => ({
    key: type.id,
    name: type.name,
    unit: type.unit,
  }));

  function mapRow(row: MappableRow, choice: string) {
    const address = choice === NO_CELL ? undefined : choice;
    onChange({ ...config, conditionMappings: withMapping(cells, mappings, row, address) });
  }

  return (
    <div className="space-y-4">
      <LaboratorySelect
        laboratories={laboratories.data}
        loading={laboratories.isLoading}
        failed={laboratories.isError}
        value={config.selectedLaboratoryId}
        onChange={(selectedLaboratoryId) => onChange({ ...config, selectedLaboratoryId })}
      />

      {cells.length > 0 ? (
        <div className="space-y-2">
          <h4 className="text-sm font-medium">Маппинг условий и даты поверки</h4>
          {[DATE_ROW, ...conditionRows].map((row) => {
            return (
              <div key={row.key} className="flex items-center gap-2 rounded-md border p-2">
                {row === DATE_ROW ? (
                  <Calendar aria-hidden className="h-4 w-4 text-green-600" />
                ) : (
                  <ConditionIcon name={row.name} className="h-4 w-4 text-gray-500" />
                )}
                <span className="flex-1 text-sm">{row.name}</span>
                {row.unit && <Badge variant="secondary">{row.unit}</Badge>}
                <Select
                  value={mappedAddress(cells, mappings, row.key) ?? NO_CELL}
                  onValueChange={(choice) => mapRow(row, choice)}
                >
                  <SelectTrigger size="sm" aria-label={`Ячейка: ${row.name}`} className="w-24">
                    <SelectValue />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value={NO_CELL}>—</SelectItem>
                    {cellChoices(cells, mappings, row.key).map((address) => (
                      <SelectItem key={address} value={address}>
                        {address}
                      </SelectItem>
                    ))}
                  </SelectContent>
                </Select>
              </div>
            );
          })}
          {laboratoryData.isError ? (
            <UnreadableLaboratoryNotice />
          ) : (
            conditionRows.length === 0 &&
            !laboratoryData.isLoading && (
              <p className="rounded-md border border-dashed p-3 text-center text-sm text-muted-foreground">
                У выбранной лаборатории нет настроенных типов условий
              </p>
            )
          )}
        </div>
      ) : (
        <div className="space-y-2">
          <p className="flex items-center gap-2 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800">
            <CircleAlert aria-hidden className="h-4 w-4 shrink-0" />
            Добавьте целевые ячейки в настройки элемента для маппинга условий поверки
          </p>
          {laboratoryData.data && (
            <p className="rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-800">
              Настройте целевые ячейки для сопоставления условий поверки
            </p>
          )}
        </div>
      )}
    </div>
  );
}
