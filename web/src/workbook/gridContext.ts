import type { Content, SheetType, Value } from "@/engine";
import type { GridStore } from "./gridStore";

/** The engine operations the grid's commands use. */
export interface GridEngine {
  getCellValue: (sheet: string, row: number, col: number) => Value;
  getCellRawValue: (sheet: string, row: number, col: number) => string;
  setCellValueWithoutRecalc: (sheet: string, row: number, col: number, value: Content) => void;
  updateRevision: () => void;
  debouncedRecalc: () => void;
}

/** Where a copy writes and a paste reads: the clipboard of the browser's copy or paste event. */
export interface GridClipboard {
  writeText: (text: string) => void;
  readText: () => string;
}

/** The DOM the commands move the focus to; the components register their elements here. */
export interface GridFocus {
  registerPane: (sheet: SheetType, element: HTMLElement | null) => void;
  registerFormulaInput: (element: HTMLInputElement | null) => void;
  focusPane: (sheet: SheetType) => void;
  /** True while the sheet itself (not an editor inside it) holds the focus. */
  hasPaneFocus: (sheet: SheetType) => boolean;
  isFormulaInput: (element: EventTarget | null) => boolean;
  /** True while the formula bar's input holds the focus. */
  formulaBarHasFocus: () => boolean;
}

export interface GridContext {
  store: GridStore;
  engine: GridEngine;
  focus: GridFocus;
}
