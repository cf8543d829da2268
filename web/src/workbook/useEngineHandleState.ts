import { useSyncExternalStore } from "react";
import type { EngineHandle, EngineSaveState } from "./engineHandle";

const NO_SAVE_STATE: EngineSaveState = {
  hasUnsavedChanges: false,
  isSaving: false,
  manualSave: async () => true,
};

const noSubscription = () => () => {};

/** The save state of a handle, redrawn whenever the handle changes it; defaults before one. */
export function useEngineHandleState(handle: EngineHandle | null): EngineSaveState {
  const subscribe = handle?.subscribe ?? noSubscription;
  const hasUnsavedChanges = useSyncExternalStore(subscribe, () => handle?.hasUnsavedChanges);
  const isSaving = useSyncExternalStore(subscribe, () => handle?.isSaving);
  const manualSave = useSyncExternalStore(subscribe, () => handle?.manualSave);
  return {
    hasUnsavedChanges: hasUnsavedChanges ?? NO_SAVE_STATE.hasUnsavedChanges,
    isSaving: isSaving ?? NO_SAVE_STATE.isSaving,
    manualSave: manualSave ?? NO_SAVE_STATE.manualSave,
  };
}
