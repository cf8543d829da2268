import { useLayoutEffect, useRef, type KeyboardEvent } from "react";
import { cellAddress } from "@/engine";
import { cancelEdit } from "./commands/cancelEdit";
import { commitEdit } from "./commands/commitEdit";
import { moveSelection } from "./commands/moveSelection";
import { setEditingText } from "./commands/setEditingText";
import type { GridContext } from "./gridContext";
import { useGridSelector } from "./useGridSelector";

interface CellEditorProps {
  context: GridContext;
  row: number;
  col: number;
  width: number;
}

const ARROW_MOVES: Record<string, [number, number]> = {
  ArrowUp: [-1, 0],
  ArrowDown: [1, 0],
  ArrowLeft: [0, -1],
  ArrowRight: [0, 1],
};

// Up and Down always leave the cell; Left and Right do only for an entry started by typing,
// while an edit of the content moves its caret with them.
function arrowMove(event: KeyboardEvent, byTyping: boolean): [number, number] | null {
  const move = ARROW_MOVES[event.key];
  if (!move) return null;
  return byTyping || move[1] === 0 ? move : null;
}

export function CellEditor({ context, row, col, width }: CellEditorProps) {
  const { store, focus } = context;
  const text = useGridSelector(store, (state) => state.editing.text);
  const caretRequest = useGridSelector(store, (state) => state.editing.caretRequest);
  const source = useGridSelector(store, (state) => state.editing.source);
  const input = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    const element = input.current;
    if (!element || store.getState().editing.source !== "cell") return;
    element.focus({ preventScroll: true });
    const caret = store.getState().editing.caretAt ?? element.value.length;
    element.setSelectionRange(caret, caret);
  }, [store, caretRequest]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const move = arrowMove(event, store.getState().editing.byTyping);
    if (event.key === "Enter") commitEdit(context);
    else if (event.key === "Escape") cancelEdit(context);
    else if (event.key === "Tab") {
      commitEdit(context);
      moveSelection(context, 0, event.shiftKey ? -1 : 1);
    } else if (move) {
      commitEdit(context);
      moveSelection(context, move[0], move[1]);
    } else return;
    event.preventDefault();
    event.stopPropagation();
  };

  return (
    <input
      ref={input}
      aria-label={`Содержимое ячейки ${cellAddress(row, col)}`}
      className="absolute left-0 top-0 z-20 h-full border-2 border-primary bg-white px-1 text-sm outline-none"
      style={{ width: width - 4 }}
      value={text}
      // The formula bar shows the same text; while it is the edit's source, it keeps the focus.
      tabIndex={source === "cell" ? 0 : -1}
      onChange={(event) => setEditingText(context, event.target.value, source)}
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        if (!focus.isFormulaInput(event.relatedTarget)) commitEdit(context, { refocus: false });
      }}
      onMouseDown={(event) => event.stopPropagation()}
    />
  );
}
