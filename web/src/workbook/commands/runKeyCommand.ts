import type { KeyCommand } from "../keyboardMap";
import type { GridContext } from "../gridContext";
import { clearCells } from "./clearCells";
import { copyCells } from "./copyCells";
import { moveSelection } from "./moveSelection";
import { pasteCells } from "./pasteCells";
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
      void copyCells(context, false);
      return;
    case "cut":
      void copyCells(context, true);
      return;
    case "paste":
      void pasteCells(context);
      return;
  }
}
