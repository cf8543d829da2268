import { useEffect, useLayoutEffect, useState, useSyncExternalStore } from "react";
import { DelayedSaver, type DelayedSaveState } from "./delayedSaver";

export interface DelayedSave<Data> extends DelayedSaveState {
  updateData: (data: Data) => void;
  manualSave: () => Promise<void>;
  clearError: () => void;
  /** The state at this moment, for code that runs after a save it awaited. */
  currentState: () => DelayedSaveState;
}

export function useDelayedSave<Data>(
  save: (data: Data) => Promise<unknown>,
  onSuccess?: (data: Data) => void,
  delay = 2000,
): DelayedSave<Data> {
  // The saver lives as long as the screen; it always calls the actions of the latest drawing.
  const [saver] = useState(() => new DelayedSaver<Data>(save, onSuccess, delay));
  useLayoutEffect(() => saver.setActions(save, onSuccess));
  useEffect(() => saver.dispose, [saver]);
  const state = useSyncExternalStore(saver.subscribe, saver.getState);
  return {
    ...state,
    updateData: saver.updateData,
    manualSave: saver.manualSave,
    clearError: saver.clearError,
    currentState: saver.getState,
  };
}
