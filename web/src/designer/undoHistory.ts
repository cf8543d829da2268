// Every state the document has been in during this visit: what undo goes back to and what redo
// replays. A new change after undoing drops the undone states, as in every editor.
export interface UndoHistory<State> {
  past: State[];
  present: State;
  future: State[];
}

export function startHistory<State>(present: State): UndoHistory<State> {
  return { past: [], present, future: [] };
}

export function recordState<State>(history: UndoHistory<State>, next: State): UndoHistory<State> {
  return { past: [...history.past, history.present], present: next, future: [] };
}

export function canUndo(history: UndoHistory<unknown>): boolean {
  return history.past.length > 0;
}

export function canRedo(history: UndoHistory<unknown>): boolean {
  return history.future.length > 0;
}

export function undoState<State>(history: UndoHistory<State>): UndoHistory<State> {
  if (!canUndo(history)) return history;
  return {
    past: history.past.slice(0, -1),
    present: history.past[history.past.length - 1],
    future: [history.present, ...history.future],
  };
}

export function redoState<State>(history: UndoHistory<State>): UndoHistory<State> {
  if (!canRedo(history)) return history;
  return {
    past: [...history.past, history.present],
    present: history.future[0],
    future: history.future.slice(1),
  };
}
