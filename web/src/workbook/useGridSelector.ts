import { useSyncExternalStore } from "react";
import type { GridState, GridStore } from "./gridStore";

/** A part of the grid state; `select` must answer a primitive or a stored object. */
export function useGridSelector<T>(store: GridStore, select: (state: GridState) => T): T {
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}
