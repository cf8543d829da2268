import { useEffect, useMemo, useState, useSyncExternalStore } from "react";
import { SpreadsheetEngine } from "./spreadsheetEngine";
import type { WorkbookData } from "./workbook";

/** A sheet as the grid describes it; only the name matters to the engine. */
export interface EngineSheet {
  name: string;
  rows?: number;
  cols?: number;
}

export interface SpreadsheetEngineOptions {
  sheets: EngineSheet[];
  initialData?: WorkbookData;
}

const NO_DATA: WorkbookData = {};

/** One workbook for the life of the calling screen, with its recalculation timing. */
export function useSpreadsheetEngine({ sheets, initialData = NO_DATA }: SpreadsheetEngineOptions) {
  const [engine] = useState(() => new SpreadsheetEngine());
  const [sheetNames] = useState(() => sheets.map((sheet) => sheet.name));
  const { workbook, revision, isCalculating } = useSyncExternalStore(
    engine.subscribe,
    engine.getSnapshot,
  );

  useEffect(() => {
    engine.start(sheetNames);
    return () => engine.stop();
  }, [engine, sheetNames]);

  // Compared as text: callers may pass equal data as a new object on every render. This
  // effect runs after the one above, so the workbook exists by then.
  const initialText = JSON.stringify(initialData);
  useEffect(() => {
    engine.supplyInitialData(initialText);
  }, [engine, initialText]);

  return useMemo(
    () => ({
      setCellValue: engine.setCellValue,
      setCellValueWithoutRecalc: engine.setCellValueWithoutRecalc,
      debouncedRecalc: engine.debouncedRecalc,
      updateRevision: engine.updateRevision,
      getCellValue: engine.getCellValue,
      getCellRawValue: engine.getCellRawValue,
      getModifiedCells: engine.getModifiedCells,
      getAllModifiedCells: engine.getAllModifiedCells,
      setTemplateData: engine.setTemplateData,
      clearAllData: engine.clearAllData,
      loadData: engine.loadData,
      recalculate: engine.recalculate,
      isCalculating,
      workbook,
      revision,
    }),
    [engine, isCalculating, workbook, revision],
  );
}

export type SpreadsheetEngineApi = ReturnType<typeof useSpreadsheetEngine>;
