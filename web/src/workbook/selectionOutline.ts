import { normalizeRange, type SelectionRange } from "@/engine";
import { ROW_HEIGHT } from "./gridConstants";

export interface OutlineBox {
  top: number;
  left: number;
  width: number;
  height: number;
}

/** The box around all selected ranges, in the grid's content coordinates. */
export function selectionOutline(ranges: SelectionRange[], widths: number[]): OutlineBox | null {
  if (ranges.length === 0) return null;
  const normal = ranges.map(normalizeRange);
  const top = Math.min(...normal.map((range) => range.startRow));
  const bottom = Math.max(...normal.map((range) => range.endRow));
  const first = Math.min(...normal.map((range) => range.startCol));
  const last = Math.max(...normal.map((range) => range.endCol));
  const sum = (from: number, to: number) => widths.slice(from, to).reduce((a, b) => a + b, 0);
  return {
    top: top * ROW_HEIGHT,
    left: sum(0, first),
    width: sum(first, last + 1),
    height: (bottom - top + 1) * ROW_HEIGHT,
  };
}
