import type { EngineSheet } from "@/engine";

export const ROWS = 150;
export const COLS = 26;
export const ROW_HEIGHT = 28;
export const DEFAULT_COLUMN_WIDTH = 96;
export const MIN_COLUMN_WIDTH = 60;
export const ROW_HEADER_WIDTH = 40;
export const HEADER_HEIGHT = 28;
export const OVERSCAN_COLUMNS = 20;
export const OVERSCAN_ROWS = 10;
export const MIN_DIVIDER_RATIO = 0.2;
export const MAX_DIVIDER_RATIO = 0.8;
export const COPY_MARK_LIFETIME_MS = 30_000;
export const AUTOSAVE_DELAY_MS = 4000;

export const ENGINE_SHEETS: EngineSheet[] = [
  { name: "L", rows: ROWS, cols: COLS },
  { name: "R", rows: ROWS, cols: COLS },
];
