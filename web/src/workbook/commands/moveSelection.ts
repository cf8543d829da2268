import { mergedCellInfo, type CellPosition, type MergedRange } from "@/engine";
import type { GridContext } from "../gridContext";
import { COLS, ROWS } from "../gridConstants";
import { NO_KEYS } from "../gridStore";

const clamp = (value: number, max: number) => Math.min(Math.max(value, 0), max);

/**
 * One step from a cell, a merged area counting as one cell: the step leaves the area from its
 * edge, and a step into an area lands on its main cell.
 */
export function stepFrom(
  { row, col }: CellPosition,
  rows: number,
  cols: number,
  merged: MergedRange[],
): CellPosition {
  const area = mergedCellInfo(row, col, merged).mergedCell;
  const fromRow = area ? (rows > 0 ? area.endRow : area.startRow) : row;
  const fromCol = area ? (cols > 0 ? area.endCol : area.startCol) : col;
  const next = { row: clamp(fromRow + rows, ROWS - 1), col: clamp(fromCol + cols, COLS - 1) };
  const target = mergedCellInfo(next.row, next.col, merged).mergedCell;
  return target ? { row: target.startRow, col: target.startCol } : next;
}

export function moveSelection({ store }: GridContext, rows: number, cols: number): void {
  const { selected, activeSheet, mergedCells } = store.getState();
  if (!selected) return;
  const merged = activeSheet === "report" ? mergedCells : [];
  store.update({
    selected: stepFrom(selected, rows, cols, merged),
    multiSelection: [],
    copied: null,
    copiedKeys: NO_KEYS,
  });
}
