import type { CopiedCell } from "./gridStore";

/**
 * The clipboard text of copied cells: their bounding rectangle, rows by line feeds and cells by
 * tabs, each position holding the copied display text or nothing. Values, never formulas.
 */
export function copiedCellsText(cells: CopiedCell[]): string {
  if (cells.length === 0) return "";
  const rows = cells.map((cell) => cell.row);
  const cols = cells.map((cell) => cell.col);
  const top = Math.min(...rows);
  const left = Math.min(...cols);
  const width = Math.max(...cols) - left + 1;
  const height = Math.max(...rows) - top + 1;
  const grid = Array.from({ length: height }, () => Array<string>(width).fill(""));
  for (const cell of cells) grid[cell.row - top][cell.col - left] = cell.value;
  return grid.map((line) => line.join("\t")).join("\n");
}

/**
 * Pasted text as rows of items: empty lines are dropped; a line with a tab splits at tabs (a
 * spreadsheet's copy), any other line at commas. Lines may end in CR LF, as Windows copies them.
 */
export function splitPastedText(text: string): string[][] {
  return text
    .split(/\r?\n/)
    .filter((line) => line !== "")
    .map((line) => line.split(line.includes("\t") ? "\t" : ","));
}
