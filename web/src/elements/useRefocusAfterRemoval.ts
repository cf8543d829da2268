import { useEffect, useRef } from "react";

// When a row leaves a list, the focus would fall out of the list with it; instead it goes to the
// row that takes its place (or the new last one). `removing` is called with the row's position
// just before the row is taken out; `focusRow` focuses the row at a position once the list shows.
export function useRefocusAfterRemoval(
  rows: readonly unknown[],
  focusRow: (index: number) => void,
): (index: number) => void {
  const pending = useRef<number | null>(null);
  const focus = useRef(focusRow);
  useEffect(() => {
    focus.current = focusRow;
  });
  useEffect(() => {
    const index = pending.current;
    pending.current = null;
    if (index !== null && rows.length > 0) focus.current(Math.min(index, rows.length - 1));
  }, [rows]);
  return (index: number) => {
    pending.current = index;
  };
}
