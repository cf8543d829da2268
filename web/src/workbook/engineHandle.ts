import type { SpreadsheetEngineApi } from "@/engine";

/** The save state that the grid's handle carries beside the engine's operations. */
export interface EngineSaveState {
  hasUnsavedChanges: boolean;
  isSaving: boolean;
  /** Saves the changes now; resolves to false when the save failed. */
  manualSave: () => Promise<boolean>;
}

/**
 * What other screens use to drive the grid's workbook. The operations stay valid for the life
 * of the grid; the state fields are updated in place, so a holder always reads the current
 * values, and `subscribe` tells a screen that wants to redraw when they change.
 */
export type EngineHandle = Omit<SpreadsheetEngineApi, "revision" | "setTemplateData"> &
  EngineSaveState & {
    subscribe: (listener: () => void) => () => void;
  };

type HandleState = Pick<EngineHandle, "isCalculating" | "workbook"> & EngineSaveState;

export interface EngineHandleController {
  handle: EngineHandle;
  /** Copies the latest state into the handle and tells its subscribers when something changed. */
  update: (state: HandleState) => void;
}

export function createEngineHandle(
  engine: SpreadsheetEngineApi,
  state: EngineSaveState,
): EngineHandleController {
  const listeners = new Set<() => void>();
  const handle: EngineHandle = {
    setCellValue: engine.setCellValue,
    setCellValueWithoutRecalc: engine.setCellValueWithoutRecalc,
    debouncedRecalc: engine.debouncedRecalc,
    updateRevision: engine.updateRevision,
    getCellValue: engine.getCellValue,
    getCellRawValue: engine.getCellRawValue,
    getModifiedCells: engine.getModifiedCells,
    getAllModifiedCells: engine.getAllModifiedCells,
    clearAllData: engine.clearAllData,
    loadData: engine.loadData,
    recalculate: engine.recalculate,
    isCalculating: engine.isCalculating,
    workbook: engine.workbook,
    hasUnsavedChanges: state.hasUnsavedChanges,
    isSaving: state.isSaving,
    manualSave: state.manualSave,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  const update = (next: HandleState) => {
    const changed = (Object.keys(next) as (keyof HandleState)[]).some(
      (key) => handle[key] !== next[key],
    );
    if (!changed) return;
    Object.assign(handle, next);
    listeners.forEach((listener) => listener());
  };
  return { handle, update };
}
