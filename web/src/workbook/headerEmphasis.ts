import { normalizeRange, type SheetType } from "@/engine";
import type { GridState } from "./gridStore";

type Axis = "row" | "col";

/** The fields a header's emphasis depends on. */
export const SELECTION_FIELDS: (keyof GridState)[] = ["selected", "activeSheet", "multiSelection"];

/** A row or column header stands out when the selected cell or a selected range lies on it. */
export function isHeaderEmphasised(
  state: GridState,
  sheet: SheetType,
  axis: Axis,
  index: number,
): boolean {
  if (sheet !== state.activeSheet) return false;
  if (state.selected?.[axis] === index) return true;
  return state.multiSelection.some((range) => {
    const { startRow, endRow, startCol, endCol } = normalizeRange(range);
    return axis === "row"
      ? startRow <= index && index <= endRow
      : startCol <= index && index <= endCol;
  });
}
