import { makeRange, type SheetType } from "@/engine";
import type { GridContext } from "../gridContext";
import { activateSheet } from "./activateSheet";
import { appendReference } from "./appendReference";
import { clearCopyMarks } from "./clearCopyMarks";
import { commitEdit } from "./commitEdit";
import { startEditing } from "./startEditing";

export interface MouseModifiers {
  button: number;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

const withModifier = (mouse: MouseModifiers) => mouse.ctrlKey || mouse.metaKey || mouse.shiftKey;

function isEditedCell({ store }: GridContext, sheet: SheetType, row: number, col: number) {
  const { editing, selected, activeSheet } = store.getState();
  return editing.active && sheet === activeSheet && selected?.row === row && selected.col === col;
}

/**
 * Mouse down on a cell. Answers whether the browser's default (focus and text selection) is to
 * be suppressed: it is while a formula takes a reference, so that its editor keeps the focus.
 */
export function cellMouseDown(
  context: GridContext,
  sheet: SheetType,
  row: number,
  col: number,
  mouse: MouseModifiers,
): boolean {
  const { store } = context;
  if (isEditedCell(context, sheet, row, col)) return false;
  const { editing } = store.getState();
  if (editing.active) {
    if (editing.text.startsWith("=")) {
      appendReference(context, sheet, row, col);
      return true;
    }
    commitEdit(context);
  }
  if (mouse.button !== 0) return false;
  activateSheet(context, sheet);
  if (withModifier(mouse)) return false;
  clearCopyMarks(context);
  store.update({ dragStart: { row, col }, multiSelection: [], selected: { row, col } });
  // The default focus is suppressed, and a drag ends without a click on a cell: the pane takes
  // the focus here so that the keys after a drag selection (copy, Delete) reach it.
  if (!context.focus.formulaBarHasFocus()) context.focus.focusPane(sheet);
  return true;
}

export function cellMouseEnter({ store }: GridContext, sheet: SheetType, row: number, col: number) {
  const { dragStart, activeSheet } = store.getState();
  if (!dragStart || sheet !== activeSheet) return;
  store.update({ multiSelection: [makeRange(dragStart.row, dragStart.col, row, col)] });
}

export function endDrag({ store }: GridContext): void {
  if (store.getState().dragStart) store.update({ dragStart: null });
}

export function cellClick(
  context: GridContext,
  sheet: SheetType,
  row: number,
  col: number,
  mouse: MouseModifiers,
): void {
  const { store, focus } = context;
  const { editing, selected, multiSelection } = store.getState();
  if (editing.active) return;
  clearCopyMarks(context);
  if (mouse.ctrlKey || mouse.metaKey) {
    store.update({
      multiSelection: [...multiSelection, makeRange(row, col, row, col)],
      selected: { row, col },
    });
  } else if (mouse.shiftKey && selected) {
    store.update({ multiSelection: [makeRange(selected.row, selected.col, row, col)] });
  } else {
    store.update({ multiSelection: [], selected: { row, col } });
    if (!focus.formulaBarHasFocus()) focus.focusPane(sheet);
  }
}

// A double click inside the open editor selects a word there; it does not start the edit anew.
export function cellDoubleClick(context: GridContext, sheet: SheetType, row: number, col: number) {
  if (isEditedCell(context, sheet, row, col)) return;
  activateSheet(context, sheet);
  context.store.update({ selected: { row, col } });
  startEditing(context, "cell");
}
