import { cellAddress, type SheetType } from "@/engine";
import { SHEET_LETTERS } from "@/engine/addresses";

/** The element id of a cell, which the grid names as its active descendant. */
export function cellId(sheet: SheetType, row: number, col: number): string {
  return `cell-${SHEET_LETTERS[sheet]}-${cellAddress(row, col)}`;
}
