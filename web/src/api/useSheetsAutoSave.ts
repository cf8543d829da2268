import { useIsMutating } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useDebounce } from "use-debounce";
import type { CellMap } from "./files";
import { sheetKeys, useCreateSheet, useTemplateSheets, useUpdateSheet } from "./sheetQueries";
import type { SavedSheet, SheetCellMaps } from "./sheets";

export interface SheetsAutoSaveOptions {
  templateId?: string;
  autoSaveDelay?: number;
  enableAutoSave?: boolean;
}

export interface SheetsAutoSave {
  isSaving: boolean;
  isLoading: boolean;
  isDataChanged: boolean;
  hasUnsavedChanges: boolean;
  lastSaveError: string | null;
  lastSavedRevision: number;
  sheets: Record<string, SavedSheet>;
  /** Resolves to false when the save failed, so that a caller about to leave can stay. */
  manualSave: () => Promise<boolean>;
  loadSavedSheets: () => SheetCellMaps;
  loadSheets: () => Promise<Record<string, SavedSheet>>;
  getCurrentData: () => SheetCellMaps;
  clearError: () => void;
}

const isEmpty = (cells: CellMap | SheetCellMaps) => Object.keys(cells).length === 0;

// With nothing differing from the file, a save is still due while saved sheets hold cells:
// they would bring the undone changes back on the next opening.
const needsSave = (data: SheetCellMaps, saved: Record<string, SavedSheet>) =>
  !isEmpty(data) || Object.values(saved).some((sheet) => sheet.cells && !isEmpty(sheet.cells));

// A later record of the same name replaces an earlier one.
function sheetsByName(sheets: SavedSheet[] | undefined): Record<string, SavedSheet> {
  return Object.fromEntries((sheets ?? []).map((sheet) => [sheet.name, sheet]));
}

function useSaveErrorText(
  listFailed: boolean,
  createError: Error | null,
  updateError: Error | null,
  setLastSaveError: (text: string) => void,
) {
  useEffect(() => {
    if (listFailed) setLastSaveError("Ошибка загрузки листов");
    else if (createError) setLastSaveError(createError.message);
    else if (updateError) setLastSaveError(updateError.message);
  }, [listFailed, createError, updateError, setLastSaveError]);
}

export function useSheetsAutoSave(
  getCurrentData: () => SheetCellMaps,
  isCalculating: boolean,
  revision: number,
  { templateId, autoSaveDelay = 2000, enableAutoSave = true }: SheetsAutoSaveOptions = {},
): SheetsAutoSave {
  const sheetsQuery = useTemplateSheets(templateId);
  const createMutation = useCreateSheet();
  const updateMutation = useUpdateSheet();
  const isSaving = useIsMutating({ mutationKey: sheetKeys.mutations }) > 0;
  const [lastSavedRevision, setLastSavedRevision] = useState(0);
  const [lastSaveError, setLastSaveError] = useState<string | null>(null);
  const [debouncedRevision] = useDebounce(revision, autoSaveDelay);
  const sheets = useMemo(() => sheetsByName(sheetsQuery.data?.sheets), [sheetsQuery.data]);

  useSaveErrorText(
    sheetsQuery.isError,
    createMutation.error,
    updateMutation.error,
    setLastSaveError,
  );

  const { refetch } = sheetsQuery;
  const loadSheets = useCallback(async () => {
    const { data } = await refetch();
    return sheetsByName(data?.sheets);
  }, [refetch]);

  // A save without the saved sheets would create a second sheet of a name already saved, so a
  // list that failed to load is fetched again first; when it still fails, nothing is sent.
  const listed = sheetsQuery.isSuccess;
  const savedSheetsForSave = useCallback(async () => {
    if (listed) return sheets;
    const result = await refetch();
    if (!result.isSuccess) throw new Error("Ошибка загрузки листов");
    return sheetsByName(result.data.sheets);
  }, [listed, sheets, refetch]);

  // The content of the last successful save: a recalculation raises the revision without changing
  // any content, whether it settles during the save or after it, and must not count as a change.
  const [savedContent, setSavedContent] = useState<string | null>(null);

  const { mutateAsync: create } = createMutation;
  const { mutateAsync: update } = updateMutation;
  const saveSheets = useCallback(
    // `revisionAtStart` is recorded as saved once every request has succeeded.
    async (data: SheetCellMaps, revisionAtStart: number): Promise<boolean> => {
      if (!templateId) return true;
      let sheets: Record<string, SavedSheet>;
      try {
        sheets = await savedSheetsForSave();
      } catch (error) {
        setLastSaveError((error as Error).message);
        return false;
      }
      const names = [...new Set([...Object.keys(data), ...Object.keys(sheets)])];
      if (names.length === 0) return true;
      setLastSaveError(null);
      const requests = names.map((name) => {
        const cells = data[name] ?? {};
        const saved = sheets[name];
        if (saved) return update({ sheetId: saved.id, data: { cells } });
        if (!isEmpty(cells)) return create({ name, cells, template_id: templateId });
        return undefined;
      });
      try {
        await Promise.all(requests);
        setLastSavedRevision(revisionAtStart);
        setSavedContent(JSON.stringify(data));
        return true;
      } catch (error) {
        const message = (error instanceof Error && error.message) || "Неизвестная ошибка";
        setLastSaveError(message);
        console.error("❌ Ошибка при сохранении листов:", message);
        return false;
      }
    },
    [templateId, savedSheetsForSave, create, update],
  );

  // One automatic attempt per settled revision: a failed save waits for the next change (or a
  // manual save) instead of being repeated as soon as the previous request has ended. Saving also
  // waits for the saved sheets, since a save without them would create a second sheet of a name.
  const attemptedRevision = useRef(0);
  useEffect(() => {
    if (!enableAutoSave || !templateId || isCalculating || isSaving || !listed) return;
    if (debouncedRevision <= lastSavedRevision || debouncedRevision <= attemptedRevision.current) {
      return;
    }
    attemptedRevision.current = debouncedRevision;
    const data = getCurrentData();
    // Saving is this effect's work on the backend; clearing the previous error belongs to it.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    if (needsSave(data, sheets)) void saveSheets(data, revision);
  }, [
    debouncedRevision,
    revision,
    lastSavedRevision,
    enableAutoSave,
    templateId,
    isCalculating,
    isSaving,
    listed,
    sheets,
    getCurrentData,
    saveSheets,
  ]);

  const manualSave = useCallback(async () => {
    const data = getCurrentData();
    return needsSave(data, sheets) ? saveSheets(data, revision) : true;
  }, [getCurrentData, saveSheets, revision, sheets]);

  const loadSavedSheets = useCallback(
    () =>
      Object.fromEntries(
        Object.entries(sheets)
          .filter(([, sheet]) => sheet.cells && !isEmpty(sheet.cells))
          .map(([name, sheet]) => [name, sheet.cells]),
      ),
    [sheets],
  );

  const clearError = useCallback(() => setLastSaveError(null), []);
  const isDataChanged = useMemo(
    () =>
      revision > lastSavedRevision &&
      (savedContent === null || JSON.stringify(getCurrentData()) !== savedContent),
    // The revision tells when the content may have changed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [revision, lastSavedRevision, savedContent],
  );

  return {
    isSaving,
    isLoading: sheetsQuery.isLoading,
    isDataChanged,
    hasUnsavedChanges: isDataChanged && !isSaving,
    lastSaveError,
    lastSavedRevision,
    sheets,
    manualSave,
    loadSavedSheets,
    loadSheets,
    getCurrentData,
    clearError,
  };
}
