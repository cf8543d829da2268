import type { ElementLayout } from "./types";

const COLUMNS = 3;
const ORIGIN = 50;
const COLUMN_STEP = 320;
const ROW_STEP = 100;

// Three columns of 300-pixel boxes with 20-pixel gaps, rows 100 pixels apart.
export function defaultElementLayout(index: number): ElementLayout {
  const column = index % COLUMNS;
  const row = Math.floor(index / COLUMNS);
  return {
    x: ORIGIN + COLUMN_STEP * column,
    y: ORIGIN + ROW_STEP * row,
    width: 300,
    height: 80,
    zIndex: 1,
  };
}
