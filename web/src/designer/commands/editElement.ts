import { selectedElement, type DesignerCommand } from "./designerCommand";

export const editElement: DesignerCommand = {
  name: "edit",
  scope: "element",
  matches: (event) => event.key === "Enter",
  isEnabled: (context) => selectedElement(context) !== undefined,
  run: (context) => {
    const element = selectedElement(context);
    if (element) context.edit(element);
  },
};
