import { SHEET_LETTERS } from "@/engine/addresses";
import type { GridContext } from "../gridContext";
import { selectedPositions } from "./selectedPositions";

export function clearCells({ store, engine }: GridContext): void {
  const state = store.getState();
  const positions = selectedPositions(state);
  if (positions.length === 0) return;
  const sheet = SHEET_LETTERS[state.activeSheet];
  for (const { row, col } of positions) engine.setCellValueWithoutRecalc(sheet, row, col, "");
  engine.updateRevision();
  engine.debouncedRecalc();
  store.update({ multiSelection: [], editCount: state.editCount + 1 });
}
