import { copyElement } from "./copyElement";
import { deleteElement } from "./deleteElement";
import type { CommandContext, CommandScope, DesignerCommand } from "./designerCommand";
import { editElement } from "./editElement";
import { moveElement } from "./moveElement";
import { pasteElement } from "./pasteElement";
import { resizeElement } from "./resizeElement";
import { redoChange, undoChange } from "./undoChange";

export { redoChange, undoChange };

export const DESIGNER_COMMANDS: DesignerCommand[] = [
  copyElement,
  pasteElement,
  undoChange,
  redoChange,
  moveElement,
  resizeElement,
  deleteElement,
  editElement,
];

// Runs the first enabled command of the scope that the key press names. The browser's own
// handling is suppressed only when a command acted.
export function runCommandForKey(
  event: KeyboardEvent,
  scope: CommandScope,
  context: CommandContext,
): boolean {
  const command = DESIGNER_COMMANDS.find((c) => c.scope === scope && c.matches(event));
  if (!command || !command.isEnabled(context)) return false;
  event.preventDefault();
  command.run(context, event);
  return true;
}

// The toolbar's way in: the same command, with the same enabled rule, as its keys.
export function runCommand(command: DesignerCommand, context: CommandContext): void {
  if (command.isEnabled(context)) command.run(context);
}
