import { useCallback, useRef, useState } from "react";
import type { Template } from "@/api/templateConversion";
import type { TemplateEdit } from "./templateEdits";
import {
  canRedo,
  canUndo,
  recordState,
  redoState,
  startHistory,
  undoState,
  type UndoHistory,
} from "./undoHistory";

// The page's copy of the template with every state it has been in during this visit. Each change,
// undone or redone ones included, is handed to `onChange`, which schedules its save.
export function useWorkingCopy(initial: Template, onChange: (template: Template) => void) {
  const [shown, setShown] = useState(() => startHistory(initial));
  // The latest history, also for changes made in one event before React draws again.
  const history = useRef<UndoHistory<Template>>(shown);

  const show = useCallback(
    (next: UndoHistory<Template>) => {
      const present = { ...next.present, updatedAt: new Date() };
      history.current = { ...next, present };
      setShown(history.current);
      onChange(present);
    },
    [onChange],
  );

  const apply = useCallback(
    (edit: TemplateEdit) => show(recordState(history.current, edit(history.current.present))),
    [show],
  );
  const undo = useCallback(() => {
    if (canUndo(history.current)) show(undoState(history.current));
  }, [show]);
  const redo = useCallback(() => {
    if (canRedo(history.current)) show(redoState(history.current));
  }, [show]);

  return {
    template: shown.present,
    apply,
    undo,
    redo,
    canUndo: canUndo(shown),
    canRedo: canRedo(shown),
  };
}
