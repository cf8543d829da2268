import { useEffect, useMemo, useRef, type ChangeEvent } from "react";
import type { SheetsAutoSave } from "@/api/useSheetsAutoSave";
import type { MergedRange, WorkbookData } from "@/engine";
import { computeSheetCellData } from "./cellData";
import { endDrag } from "./commands/cellMouse";
import { FormulaBar } from "./FormulaBar";
import type { GridContext } from "./gridContext";
import { templateContentOf } from "./modificationMarks";
import { PaneDivider } from "./PaneDivider";
import { SheetPane } from "./SheetPane";
import { useCopyMarkLifetime } from "./useCopyMarkLifetime";
import { useGridSelector } from "./useGridSelector";

interface SpreadsheetViewProps {
  context: GridContext;
  revision: number;
  isCalculating: boolean;
  /** What the report sheet's modification marks compare against. */
  baseData: WorkbookData;
  /** The workbook has loaded: its values are read at once, not after the recalculation settles. */
  isLoaded: boolean;
  mergedCells: MergedRange[];
  save: SheetsAutoSave;
  manualSave: () => Promise<boolean>;
  savedEditCount: number;
  onEditedChange?: (edited: boolean) => void;
  excelFileName?: string;
  isExcelLoading: boolean;
  onExcelFileChange?: (event: ChangeEvent<HTMLInputElement>) => void;
}

const NO_MERGED: MergedRange[] = [];

// Each sheet's cell data is read once per revision and set of widths; every cell drawn reads it.
function useSheetCellData(
  context: GridContext,
  revision: number,
  isLoaded: boolean,
  baseData: WorkbookData,
) {
  const { store, engine } = context;
  const reportWidths = useGridSelector(store, (state) => state.widths.report);
  const calculationWidths = useGridSelector(store, (state) => state.widths.calculations);
  const templateContent = useMemo(() => templateContentOf(baseData.L), [baseData]);
  const report = useMemo(
    () => computeSheetCellData("L", reportWidths, engine, templateContent),
    // The revision and the end of loading tell that the engine's values may have changed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [engine, reportWidths, templateContent, revision, isLoaded],
  );
  const calculations = useMemo(
    () => computeSheetCellData("R", calculationWidths, engine, null),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [engine, calculationWidths, revision, isLoaded],
  );
  return { report, calculations };
}

function useEditedReport(
  context: GridContext,
  savedEditCount: number,
  report?: (edited: boolean) => void,
) {
  const edited = useGridSelector(context.store, (state) => state.editCount > savedEditCount);
  useEffect(() => report?.(edited), [edited, report]);
}

export function SpreadsheetView({
  context,
  revision,
  isCalculating,
  baseData,
  isLoaded,
  mergedCells,
  save,
  manualSave,
  savedEditCount,
  onEditedChange,
  excelFileName,
  isExcelLoading,
  onExcelFileChange,
}: SpreadsheetViewProps) {
  const row = useRef<HTMLDivElement>(null);
  const ratio = useGridSelector(context.store, (state) => state.ratio);
  const cellData = useSheetCellData(context, revision, isLoaded, baseData);
  useCopyMarkLifetime(context);
  useEffect(() => context.store.update({ mergedCells }), [context, mergedCells]);
  useEditedReport(context, savedEditCount, onEditedChange);

  useEffect(() => {
    const stopDrag = () => endDrag(context);
    window.addEventListener("mouseup", stopDrag);
    return () => window.removeEventListener("mouseup", stopDrag);
  }, [context]);

  const saveNow = useMemo(() => () => void manualSave(), [manualSave]);

  return (
    <div className="flex h-full min-h-0 flex-col">
      <FormulaBar
        context={context}
        revision={revision}
        isCalculating={isCalculating}
        isSaving={save.isSaving}
        isLoading={save.isLoading}
        hasUnsavedChanges={save.hasUnsavedChanges}
        lastSaveError={save.lastSaveError}
        manualSave={saveNow}
        clearError={save.clearError}
        excelFileName={excelFileName}
        isExcelLoading={isExcelLoading}
        onExcelFileChange={onExcelFileChange}
      />
      <div ref={row} className="flex min-h-0 flex-1">
        <SheetPane
          context={context}
          sheet="report"
          cellData={cellData.report}
          mergedCells={mergedCells}
          share={ratio}
        />
        <PaneDivider context={context} row={row} />
        <SheetPane
          context={context}
          sheet="calculations"
          cellData={cellData.calculations}
          mergedCells={NO_MERGED}
          share={1 - ratio}
        />
      </div>
    </div>
  );
}
