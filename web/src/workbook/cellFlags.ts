import { isCellInRanges, type SheetType } from "@/engine";
import { copiedKey, type GridState } from "./gridStore";

export const SELECTED = 1;
export const IN_MULTI_SELECTION = 2;
export const EDITING = 4;
export const COPIED = 8;
export const CUT = 16;
export const SHEET_HAS_MULTI_SELECTION = 32;

/**
 * One cell's share of the grid state as one number, so that a cell redraws only when its own
 * state changes. Selection, editing and copy marks show on the active sheet only.
 */
export function cellFlags(state: GridState, sheet: SheetType, row: number, col: number): number {
  let flags = 0;
  if (sheet === state.activeSheet) {
    const { selected, multiSelection, editing } = state;
    if (selected?.row === row && selected.col === col) {
      flags |= SELECTED;
      if (editing.active) flags |= EDITING;
      if (multiSelection.length > 0) flags |= SHEET_HAS_MULTI_SELECTION;
    }
    if (isCellInRanges(row, col, multiSelection)) flags |= IN_MULTI_SELECTION;
  }
  const { copied, copiedKeys } = state;
  if (copied && copied.sourceSheet === sheet && copiedKeys.has(copiedKey(row, col))) {
    flags |= copied.isCut ? CUT : COPIED;
  }
  return flags;
}
