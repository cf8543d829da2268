import type { SheetType } from "@/engine";
import type { GridContext } from "../gridContext";
import { MIN_COLUMN_WIDTH } from "../gridConstants";

export function resizeColumn({ store }: GridContext, sheet: SheetType, col: number, width: number) {
  const { widths } = store.getState();
  const next = Math.max(MIN_COLUMN_WIDTH, Math.round(width));
  if (widths[sheet][col] === next) return;
  const sheetWidths = [...widths[sheet]];
  sheetWidths[col] = next;
  store.update({ widths: { ...widths, [sheet]: sheetWidths } });
}
