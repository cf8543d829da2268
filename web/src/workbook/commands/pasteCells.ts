import { SHEET_LETTERS } from "@/engine/addresses";
import { splitPastedText } from "../clipboardText";
import type { GridClipboard, GridContext } from "../gridContext";
import { COLS, ROWS } from "../gridConstants";
import { clearCopyMarks } from "./clearCopyMarks";

/** Enters the clipboard's text from the selected cell on; what falls outside the sheet is dropped. */
export function pasteCells(context: GridContext, clipboard: GridClipboard): void {
  const { store, engine } = context;
  const { selected, activeSheet } = store.getState();
  if (!selected) return;
  try {
    const text = clipboard.readText();
    if (text.trim() === "") return;
    const sheet = SHEET_LETTERS[activeSheet];
    let entered = false;
    splitPastedText(text).forEach((items, r) =>
      items.forEach((item, c) => {
        const row = selected.row + r;
        const col = selected.col + c;
        if (row >= ROWS || col >= COLS) return;
        engine.setCellValueWithoutRecalc(sheet, row, col, item);
        entered = true;
      }),
    );
    if (entered) {
      engine.updateRevision();
      engine.debouncedRecalc();
      store.update({ editCount: store.getState().editCount + 1 });
    }
    if (store.getState().copied?.isCut) clearCopyMarks(context);
  } catch (error) {
    console.error("Ошибка при вставке из буфера обмена:", error);
  }
}
