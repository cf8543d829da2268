import { useCallback, useEffect, useRef, useState } from "react";
import {
  getDailyConditions,
  getLaboratoryData,
  saveElementConditions,
  type LaboratoryData,
} from "./conditionsData";
import {
  listLaboratories,
  type ConditionValues,
  type DailyConditionsRecord,
  type Laboratory,
} from "./laboratories";

export interface LoaderState<T> {
  data: T | null;
  isLoading: boolean;
  isError: boolean;
}

interface Settled<T> {
  key: string;
  data: T | null;
  failed: boolean;
}

// Loads `load(args)` whenever the arguments change. What was loaded is held together with the
// arguments it was asked for, so after a change nothing old is shown, and a reply for arguments
// that are no longer current is dropped. No arguments means nothing to load.
function useKeyedLoad<A, T>(args: A | null, load: (args: A) => Promise<T>, failureLog: string) {
  const key = args === null ? null : JSON.stringify(args);
  const [settled, setSettled] = useState<Settled<T> | null>(null);
  const currentKey = useRef(key);
  // Going back to earlier arguments must not show their old result while they load again.
  const [settledArguments, setSettledArguments] = useState(key);
  if (settledArguments !== key) {
    setSettledArguments(key);
    setSettled(null);
  }

  useEffect(() => {
    currentKey.current = key;
    if (key === null) return;
    let current = true;
    load(JSON.parse(key) as A).then(
      (data) => current && setSettled({ key, data, failed: false }),
      (error: unknown) => {
        if (!current) return;
        console.error(failureLog, error);
        setSettled({ key, data: null, failed: true });
      },
    );
    return () => {
      current = false;
    };
  }, [key, load, failureLog]);

  // Replaces the data only while the arguments it belongs to are still the current ones.
  const replaceData = useCallback((forKey: string, data: T) => {
    if (currentKey.current === forKey) setSettled({ key: forKey, data, failed: false });
  }, []);

  const isSettled = key !== null && settled?.key === key;
  const state: LoaderState<T> = {
    data: isSettled ? settled.data : null,
    isLoading: key !== null && !isSettled,
    isError: isSettled && settled.failed,
  };
  return { state, key, replaceData };
}

const EVERY_LABORATORY = {};
const laboratoriesOnce = () => listLaboratories();

export function useLaboratories(): LoaderState<Laboratory[]> & { data: Laboratory[] } {
  const { state } = useKeyedLoad(
    EVERY_LABORATORY,
    laboratoriesOnce,
    "Ошибка загрузки лабораторий:",
  );
  return { ...state, data: state.data ?? [] };
}

const laboratoryDataOf = ({ id }: { id: string }) => getLaboratoryData(id);

export function useLaboratoryData(laboratoryId: string | undefined): LoaderState<LaboratoryData> {
  const args = laboratoryId ? { id: laboratoryId } : null;
  return useKeyedLoad(args, laboratoryDataOf, "Ошибка загрузки условий лаборатории:").state;
}

interface DayArgs {
  laboratoryId: string;
  date: string;
}

const dailyConditionsOf = ({ laboratoryId, date }: DayArgs) =>
  getDailyConditions(laboratoryId, date);

export interface DailyConditionsLoader extends LoaderState<DailyConditionsRecord> {
  isSaving: boolean;
  save: (conditions: ConditionValues) => Promise<DailyConditionsRecord>;
}

export function useDailyConditions(
  laboratoryId: string | undefined,
  date: string | undefined,
): DailyConditionsLoader {
  const args = laboratoryId && date ? { laboratoryId, date } : null;
  const { state, key, replaceData } = useKeyedLoad(
    args,
    dailyConditionsOf,
    "Ошибка загрузки ежедневных условий:",
  );
  const [isSaving, setIsSaving] = useState(false);
  const existingId = state.data?.id;

  const save = useCallback(
    async (conditions: ConditionValues) => {
      if (!laboratoryId || !date || key === null) {
        throw new Error("Не указаны лаборатория или дата");
      }
      setIsSaving(true);
      try {
        const saved = await saveElementConditions({
          laboratoryId,
          date,
          conditions,
          existingConditionId: existingId,
        });
        replaceData(key, saved);
        return saved;
      } catch (error) {
        console.error("Ошибка сохранения условий:", error);
        throw error;
      } finally {
        setIsSaving(false);
      }
    },
    [laboratoryId, date, key, existingId, replaceData],
  );

  return { ...state, isSaving, save };
}
