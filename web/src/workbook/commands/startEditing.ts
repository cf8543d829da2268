import { SHEET_LETTERS } from "@/engine/addresses";
import type { GridContext } from "../gridContext";
import type { EditSource } from "../gridStore";
import { highlightsOfEditingText } from "../highlightLookup";

interface StartOptions {
  /** Typed text that replaces the cell's content; without it, the content is edited. */
  typed?: string;
  /** Where the caret goes; the end of the text when not given. */
  caretAt?: number;
}

export function startEditing(
  { store, engine }: GridContext,
  source: EditSource,
  { typed, caretAt }: StartOptions = {},
): void {
  const { selected, activeSheet, editing } = store.getState();
  if (!selected) return;
  const text =
    typed ?? engine.getCellRawValue(SHEET_LETTERS[activeSheet], selected.row, selected.col);
  store.update({
    multiSelection: [],
    editing: {
      active: true,
      text,
      source,
      byTyping: typed !== undefined,
      caretRequest: editing.caretRequest + 1,
      caretAt: caretAt ?? null,
    },
    highlights: highlightsOfEditingText(text, activeSheet),
  });
}
