import type { KeyCommand } from "../keyboardMap";
import type { GridContext } from "../gridContext";
import { clearCells } from "./clearCells";
import { moveSelection } from "./moveSelection";
import { selectAll } from "./selectAll";
import { startEditing } from "./startEditing";

export function runKeyCommand(context: GridContext, command: KeyCommand): void {
  const { store } = context;
  switch (command.kind) {
    case "selectFirstCell":
      store.update({ selected: { row: 0, col: 0 } });
      return;
    case "move":
      moveSelection(context, command.rows, command.cols);
      return;
    case "startEditing":
      startEditing(context, "cell");
      return;
    case "type":
      startEditing(context, "cell", { typed: command.text });
      return;
    case "clear":
      clearCells(context);
      return;
    case "clearMultiSelection":
      store.update({ multiSelection: [] });
      return;
    case "selectAll":
      selectAll(context);
      return;
    case "copy":
    case "cut":
    case "paste":
      // Done in the browser's own clipboard events, which follow these keys (see SheetPane).
      return;
  }
}
