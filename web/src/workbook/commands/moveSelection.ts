import type { GridContext } from "../gridContext";
import { COLS, ROWS } from "../gridConstants";
import { NO_KEYS } from "../gridStore";

const clamp = (value: number, max: number) => Math.min(Math.max(value, 0), max);

export function moveSelection({ store }: GridContext, rows: number, cols: number): void {
  const { selected } = store.getState();
  if (!selected) return;
  store.update({
    selected: {
      row: clamp(selected.row + rows, ROWS - 1),
      col: clamp(selected.col + cols, COLS - 1),
    },
    multiSelection: [],
    copied: null,
    copiedKeys: NO_KEYS,
  });
}
