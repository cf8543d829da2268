import { useCallback, useSyncExternalStore } from "react";
import type { GridState, GridStore } from "./gridStore";

/**
 * A part of the grid state, read again when one of `fields` changes (any change without them);
 * `select` must answer a primitive or a stored object.
 */
export function useGridSelector<T>(
  store: GridStore,
  select: (state: GridState) => T,
  fields?: (keyof GridState)[],
): T {
  const fieldList = fields?.join(",");
  const subscribe = useCallback(
    (listener: () => void) =>
      store.subscribe(listener, fieldList?.split(",") as (keyof GridState)[] | undefined),
    [store, fieldList],
  );
  return useSyncExternalStore(subscribe, () => select(store.getState()));
}

/** A cell's part of the grid state, read again only when that cell's drawing may change. */
export function useCellSelector<T>(
  store: GridStore,
  key: string,
  select: (state: GridState) => T,
): T {
  const subscribe = useCallback(
    (listener: () => void) => store.subscribeCell(key, listener),
    [store, key],
  );
  return useSyncExternalStore(subscribe, () => select(store.getState()));
}
