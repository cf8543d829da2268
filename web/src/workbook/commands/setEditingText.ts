import type { GridContext } from "../gridContext";
import type { EditSource } from "../gridStore";
import { highlightsOfEditingText } from "../highlightLookup";
import { startEditing } from "./startEditing";

export function setEditingText(context: GridContext, text: string, source: EditSource): void {
  const { store } = context;
  const { selected, editing, activeSheet } = store.getState();
  if (!selected) return;
  if (!editing.active) startEditing(context, source);
  store.update({
    editing: { ...store.getState().editing, text },
    highlights: highlightsOfEditingText(text, activeSheet),
  });
}
