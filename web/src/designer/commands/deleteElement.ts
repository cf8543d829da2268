import { selectedElement, type DesignerCommand } from "./designerCommand";

export const deleteElement: DesignerCommand = {
  name: "delete",
  scope: "element",
  matches: (event) => event.key === "Delete" || event.key === "Backspace",
  isEnabled: (context) => selectedElement(context) !== undefined,
  run: (context) => {
    if (context.selectedId) context.remove(context.selectedId);
  },
};
