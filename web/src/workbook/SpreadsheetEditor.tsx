import { useCallback, useEffect, useState, type ChangeEvent } from "react";
import type { SheetCellMaps } from "@/api/sheets";
import { useSheetsAutoSave } from "@/api/useSheetsAutoSave";
import { useSpreadsheetEngine, type MergedRange, type WorkbookData } from "@/engine";
import type { EngineHandle } from "./engineHandle";
import { FocusRegistry } from "./focusRegistry";
import { AUTOSAVE_DELAY_MS, ENGINE_SHEETS } from "./gridConstants";
import type { GridContext } from "./gridContext";
import { GridStore } from "./gridStore";
import { SpreadsheetView } from "./SpreadsheetView";
import { useEngineHandle } from "./useEngineHandle";
import { useWorkbookLoading } from "./useWorkbookLoading";

export interface SpreadsheetEditorProps {
  /** Workbook data used when the template has no file with cells. */
  templateData?: WorkbookData;
  /** Merged areas of the report sheet. */
  mergedCells?: MergedRange[];
  templateId?: string;
  /** Receives the handle once the workbook has loaded, and again for a new callback. */
  onEngineReady?: (handle: EngineHandle) => void;
  excelFileName?: string;
  isExcelLoading?: boolean;
  /** When given, the formula bar offers the Excel file panel. */
  onExcelFileChange?: (event: ChangeEvent<HTMLInputElement>) => void;
  /** Loads and computes the workbook without drawing anything (the protocol page). */
  hidden?: boolean;
  /** Told whether the user has edited since the last successful save. */
  onEditedChange?: (edited: boolean) => void;
}

const NO_DATA: WorkbookData = {};
const NO_MERGED: MergedRange[] = [];

export function SpreadsheetEditor({
  templateData = NO_DATA,
  mergedCells = NO_MERGED,
  templateId,
  onEngineReady,
  excelFileName,
  isExcelLoading = false,
  onExcelFileChange,
  hidden = false,
  onEditedChange,
}: SpreadsheetEditorProps) {
  const engine = useSpreadsheetEngine({ sheets: ENGINE_SHEETS, initialData: templateData });
  const save = useSheetsAutoSave(
    // Modified cells never hold nothing: a removed content is reported as the empty text.
    engine.getAllModifiedCells as () => SheetCellMaps,
    engine.isCalculating,
    engine.revision,
    { templateId, autoSaveDelay: AUTOSAVE_DELAY_MS, enableAutoSave: false },
  );
  const [context] = useState<GridContext>(() => ({
    store: new GridStore(),
    engine,
    focus: new FocusRegistry(),
  }));
  const { isLoaded, baseData } = useWorkbookLoading({
    templateId,
    templateData,
    setTemplateData: engine.setTemplateData,
    loadData: engine.loadData,
    loadSheets: save.loadSheets,
  });

  // Edits made while a save runs stay unsaved: only those counted when it began are saved.
  const [savedEditCount, setSavedEditCount] = useState(0);
  const { manualSave: saveNow } = save;
  const manualSave = useCallback(async () => {
    const editsAtStart = context.store.getState().editCount;
    const saved = await saveNow();
    if (saved) setSavedEditCount(editsAtStart);
    return saved;
  }, [context, saveNow]);

  const handle = useEngineHandle(engine, {
    hasUnsavedChanges: save.hasUnsavedChanges,
    isSaving: save.isSaving,
    manualSave,
  });

  useEffect(() => {
    if (isLoaded) onEngineReady?.(handle);
  }, [isLoaded, onEngineReady, handle]);

  if (hidden) return null;
  return (
    <SpreadsheetView
      context={context}
      revision={engine.revision}
      isCalculating={engine.isCalculating}
      baseData={baseData}
      isLoaded={isLoaded}
      mergedCells={mergedCells}
      save={save}
      manualSave={manualSave}
      savedEditCount={savedEditCount}
      onEditedChange={onEditedChange}
      excelFileName={excelFileName}
      isExcelLoading={isExcelLoading}
      onExcelFileChange={onExcelFileChange}
    />
  );
}
