import { rangeCells, type CellPosition, type SheetType } from "@/engine";
import { SHEET_LETTERS } from "@/engine/addresses";
import type { GridState } from "./gridStore";
import { highlightKey } from "./highlightLookup";

/** Cells are keyed as highlights are: sheet letter, row, ":", column. */
export const cellKey = (sheet: SheetType, row: number, col: number) =>
  highlightKey(SHEET_LETTERS[sheet], row, col);

function addPositions(keys: Set<string>, sheet: SheetType, positions: CellPosition[]): void {
  for (const { row, col } of positions) keys.add(cellKey(sheet, row, col));
}

function selectionChanged(before: GridState, after: GridState): boolean {
  return (
    before.selected !== after.selected ||
    before.activeSheet !== after.activeSheet ||
    before.multiSelection !== after.multiSelection ||
    before.editing.active !== after.editing.active
  );
}

/**
 * The cells whose drawing may differ between two states: those selected, highlighted or marked
 * as copied in either. Only they are told of a change, so a keystroke redraws a few cells.
 */
export function affectedCells(before: GridState, after: GridState): Set<string> {
  const keys = new Set<string>();
  if (selectionChanged(before, after)) {
    for (const state of [before, after]) {
      if (state.selected) addPositions(keys, state.activeSheet, [state.selected]);
    }
    if (
      before.multiSelection !== after.multiSelection ||
      before.activeSheet !== after.activeSheet
    ) {
      addPositions(keys, before.activeSheet, rangeCells(before.multiSelection));
      addPositions(keys, after.activeSheet, rangeCells(after.multiSelection));
    }
  }
  if (before.highlights !== after.highlights) {
    for (const key of before.highlights.keys()) keys.add(key);
    for (const key of after.highlights.keys()) keys.add(key);
  }
  if (before.copied !== after.copied) {
    for (const { copied } of [before, after]) {
      if (copied) addPositions(keys, copied.sourceSheet, copied.data);
    }
  }
  return keys;
}
