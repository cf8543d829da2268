import type { GridContext } from "../gridContext";
import { NOT_EDITING } from "../gridStore";
import { highlightsOfEditingText } from "../highlightLookup";

export interface EndOptions {
  /** Give the focus back to the active sheet; not when the user moved it elsewhere. */
  refocus?: boolean;
}

export function endEditing({ store, focus }: GridContext, { refocus = true }: EndOptions): void {
  const { editing, activeSheet } = store.getState();
  store.update({
    editing: { ...NOT_EDITING, caretRequest: editing.caretRequest },
    highlights: highlightsOfEditingText("", activeSheet),
  });
  if (refocus) focus.focusPane(activeSheet);
}
