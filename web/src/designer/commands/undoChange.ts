import { withCommandKey, type DesignerCommand } from "./designerCommand";

// By the key's place as well as its value, so that undo also works on a Russian layout.
const isZ = (event: KeyboardEvent) => event.key.toLowerCase() === "z" || event.code === "KeyZ";

export const undoChange: DesignerCommand = {
  name: "undo",
  scope: "document",
  matches: (event) => withCommandKey(event) && !event.shiftKey && isZ(event),
  isEnabled: (context) => context.canUndo,
  run: (context) => context.undo(),
};

export const redoChange: DesignerCommand = {
  name: "redo",
  scope: "document",
  matches: (event) =>
    withCommandKey(event) &&
    ((event.shiftKey && isZ(event)) || event.key === "y" || event.code === "KeyY"),
  isEnabled: (context) => context.canRedo,
  run: (context) => context.redo(),
};
