import { makeRange } from "@/engine";
import type { GridContext } from "../gridContext";
import { COLS, ROWS } from "../gridConstants";

// A1 becomes the selected cell when none is, so that Delete and copy act on the whole sheet.
export function selectAll({ store }: GridContext): void {
  const { selected } = store.getState();
  store.update({
    multiSelection: [makeRange(0, 0, ROWS - 1, COLS - 1)],
    selected: selected ?? { row: 0, col: 0 },
  });
}
