import { SHEET_LETTERS } from "@/engine/addresses";
import type { GridContext } from "../gridContext";
import { endEditing, type EndOptions } from "./endEditing";

/** Writes the editing text into the selected cell; the recalculation follows debounced. */
export function commitEdit(context: GridContext, options: EndOptions = {}): void {
  const { store, engine } = context;
  const { selected, activeSheet, editing, editCount } = store.getState();
  if (!editing.active) return;
  if (selected) {
    const sheet = SHEET_LETTERS[activeSheet];
    const before = engine.getCellRawValue(sheet, selected.row, selected.col);
    engine.setCellValueWithoutRecalc(sheet, selected.row, selected.col, editing.text);
    engine.updateRevision();
    engine.debouncedRecalc();
    if (editing.text !== before) store.update({ editCount: editCount + 1 });
  }
  endEditing(context, options);
}
