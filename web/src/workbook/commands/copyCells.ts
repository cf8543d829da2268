import { SHEET_LETTERS } from "@/engine/addresses";
import { copiedCellsText } from "../clipboardText";
import { displayText } from "../displayText";
import type { GridClipboard, GridContext } from "../gridContext";
import { copiedKeysOf, type CopiedCells } from "../gridStore";
import { selectedPositions } from "./selectedPositions";

/** Copies (or cuts) the selected cells' computed values to the system clipboard. */
export function copyCells(
  { store, engine }: GridContext,
  isCut: boolean,
  clipboard: GridClipboard,
): void {
  const state = store.getState();
  const positions = selectedPositions(state);
  if (positions.length === 0) return;
  const sheet = SHEET_LETTERS[state.activeSheet];
  const copied: CopiedCells = {
    data: positions.map(({ row, col }) => ({
      row,
      col,
      value: displayText(engine.getCellValue(sheet, row, col)),
      rawValue: engine.getCellRawValue(sheet, row, col),
    })),
    sourceSheet: state.activeSheet,
    isCut,
  };
  store.update({ copied, copiedKeys: copiedKeysOf(copied) });
  try {
    clipboard.writeText(copiedCellsText(copied.data));
    if (!isCut) return;
    for (const { row, col } of copied.data) engine.setCellValueWithoutRecalc(sheet, row, col, "");
    engine.updateRevision();
    engine.debouncedRecalc();
    store.update({ editCount: store.getState().editCount + 1 });
  } catch (error) {
    console.error("Ошибка при копировании в буфер обмена:", error);
  }
}
