import { cellAddress, qualifiedCellAddress, type SheetType } from "@/engine";
import type { GridContext } from "../gridContext";
import { highlightsOfEditingText } from "../highlightLookup";

/** A cell clicked while a formula is edited joins the formula; other sheets' cells qualified. */
export function appendReference(
  { store }: GridContext,
  sheet: SheetType,
  row: number,
  col: number,
): void {
  const { editing, activeSheet } = store.getState();
  const reference =
    sheet === activeSheet ? cellAddress(row, col) : qualifiedCellAddress(sheet, row, col);
  const text = editing.text + reference;
  store.update({
    editing: { ...editing, text, caretRequest: editing.caretRequest + 1, caretAt: null },
    highlights: highlightsOfEditingText(text, activeSheet),
  });
}
