import { useLayoutEffect, useState } from "react";
import type { SpreadsheetEngineApi } from "@/engine";
import { createEngineHandle, type EngineHandle, type EngineSaveState } from "./engineHandle";

/** One handle for the life of the grid, its state fields kept current after every drawing. */
export function useEngineHandle(engine: SpreadsheetEngineApi, save: EngineSaveState): EngineHandle {
  const [controller] = useState(() => createEngineHandle(engine, save));
  const { isCalculating, workbook } = engine;
  const { hasUnsavedChanges, isSaving, manualSave } = save;
  useLayoutEffect(() => {
    controller.update({ isCalculating, workbook, hasUnsavedChanges, isSaving, manualSave });
  }, [controller, isCalculating, workbook, hasUnsavedChanges, isSaving, manualSave]);
  return controller.handle;
}
