import isEqual from "lodash/isEqual";
import {
  Building2,
  Calendar,
  CircleAlert,
  CircleCheckBig,
  LoaderCircle,
  Settings,
} from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useDailyConditions, useLaboratories, useLaboratoryData } from "@/api/conditionLoaders";
import type { ConditionType, ConditionValues } from "@/api/laboratories";
import { Button } from "@/ui/button";
import type { ElementRenderProps } from "../registry";
import { TargetCellsBadge } from "../TargetCellsBadge";
import type { ConditionsValue } from "./conditionCells";
import { utcToday } from "./conditionDates";
import { storeConditionsDay, storedConditionsDay } from "./conditionsDateStorage";
import { ConditionIcon } from "./ConditionIcon";
import { ConditionsEntryDialog } from "./ConditionsEntryDialog";
import { NoLaboratoryCard } from "./NoLaboratoryCard";
import { UnreadableLaboratoryNotice } from "./UnreadableLaboratoryNotice";

const NO_CONDITIONS: ConditionValues = {};

function blankValues(types: ConditionType[]): ConditionValues {
  return Object.fromEntries(types.map((type) => [type.id, ""]));
}

function ConditionRow({ type, value }: { type: ConditionType; value: string | undefined }) {
  return (
    <div className="flex items-center gap-2 text-sm">
      <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-gray-100">
        <ConditionIcon name={type.name} className="h-3 w-3 text-gray-500" />
      </span>
      <span className="flex-1">{type.name}</span>
      <span className="text-muted-foreground">
        {value ? value : "—"}
        {type.unit && ` ${type.unit}`}
      </span>
    </div>
  );
}

export function ConditionsRender({ config, value, onChange }: ElementRenderProps<ConditionsValue>) {
  const laboratoryId = config.selectedLaboratoryId;
  const [day, setDay] = useState(() => value?.date || storedConditionsDay(config) || utcToday());
  const [valueDay, setValueDay] = useState(value?.date);
  const [entryOpen, setEntryOpen] = useState(false);
  const laboratories = useLaboratories();
  const laboratoryData = useLaboratoryData(laboratoryId);
  const daily = useDailyConditions(laboratoryId, day || undefined);

  // A day set from outside (the page's initial value) is the day to show.
  if (valueDay !== value?.date) {
    setValueDay(value?.date);
    if (value?.date && value.date !== day) setDay(value.date);
  }

  const report = useRef(onChange);
  const shownDay = useRef(day);
  useEffect(() => {
    report.current = onChange;
    shownDay.current = day;
  });

  // The value mirrors the backend's record of the shown day, and nothing of another day.
  const recordConditions = daily.data?.conditions ?? NO_CONDITIONS;
  useEffect(() => {
    if (!value || !isEqual(value.conditions, recordConditions) || value.date !== day) {
      report.current({ date: day, conditions: recordConditions });
    }
  }, [value, day, recordConditions]);

  function changeDay(next: string) {
    setDay(next);
    storeConditionsDay(config, next);
    onChange({ date: next, conditions: value?.conditions ?? NO_CONDITIONS });
  }

  async function save(values: ConditionValues) {
    if (!laboratoryId || !day || !laboratoryData.data) return;
    const savedDay = day;
    try {
      await daily.save(values);
    } catch (error) {
      console.error("Ошибка сохранения:", error);
      return;
    }
    // A day changed while saving: its own record is shown, not the values saved for the old day.
    if (shownDay.current === savedDay) report.current({ date: savedDay, conditions: values });
    setEntryOpen(false);
  }

  if (!laboratoryId) {
    return (
      <div className="relative h-full w-full">
        <TargetCellsBadge targetCells={config.targetCells} />
        <NoLaboratoryCard />
      </div>
    );
  }

  if (laboratoryData.isError) {
    return (
      <UnreadableLaboratoryNotice className="relative h-full w-full justify-center">
        <TargetCellsBadge targetCells={config.targetCells} />
      </UnreadableLaboratoryNotice>
    );
  }

  const conditionTypes = laboratoryData.data?.conditionTypes;
  if (!conditionTypes) {
    return (
      <div className="relative flex h-full w-full items-center justify-center gap-2 rounded-md border p-3 text-sm text-muted-foreground">
        <TargetCellsBadge targetCells={config.targetCells} />
        <LoaderCircle aria-hidden className="h-4 w-4 animate-spin" />
        Загрузка...
      </div>
    );
  }

  const laboratoryName =
    laboratories.data.find((laboratory) => laboratory.id === laboratoryId)?.name ?? "Лаборатория";
  const hasData = daily.data !== null && Object.keys(daily.data.conditions ?? {}).length > 0;
  const shown = value?.conditions ?? NO_CONDITIONS;

  return (
    <div className="relative h-full w-full space-y-2 rounded-md border p-3 text-sm">
      <TargetCellsBadge targetCells={config.targetCells} />
      {/* In a narrow field the day and the button move to a line of their own. */}
      <div className="flex flex-wrap items-center gap-x-2 gap-y-1 pr-4">
        <span className="flex min-w-24 flex-1 items-center gap-2">
          <Building2 aria-hidden className="h-4 w-4 shrink-0 text-blue-600" />
          <span className="truncate font-medium" title={laboratoryName}>
            {laboratoryName}
          </span>
        </span>
        <span className="flex items-center gap-2">
          <Calendar aria-hidden className="h-4 w-4 shrink-0 text-muted-foreground" />
          <input
            type="date"
            lang="ru"
            aria-label="Дата поверки"
            value={day}
            onChange={(event) => changeDay(event.target.value)}
            className="border-0 bg-transparent p-0 text-sm focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
          />
        </span>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <span className="flex flex-1 items-center gap-2 whitespace-nowrap">
          {hasData ? (
            <CircleCheckBig aria-hidden className="h-4 w-4 shrink-0 text-green-600" />
          ) : (
            <CircleAlert aria-hidden className="h-4 w-4 shrink-0 text-orange-500" />
          )}
          {hasData ? "Данные внесены" : "Данные не внесены"}
        </span>
        <Button type="button" variant="outline" size="sm" onClick={() => setEntryOpen(true)}>
          <Settings aria-hidden />
          Настроить
        </Button>
      </div>
      {conditionTypes.map((type) => (
        <ConditionRow key={type.id} type={type} value={shown[type.id]} />
      ))}
      <ConditionsEntryDialog
        open={entryOpen}
        onClose={() => setEntryOpen(false)}
        laboratoryName={laboratoryName}
        day={day}
        conditionTypes={conditionTypes}
        initialValues={hasData && daily.data ? daily.data.conditions : blankValues(conditionTypes)}
        saving={daily.isSaving}
        onSave={save}
      />
    </div>
  );
}
