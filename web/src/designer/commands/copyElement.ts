import { selectedElement, withCommandKey, type DesignerCommand } from "./designerCommand";

// The key value only: with Shift or a non-Latin layout the browser's own copy stays.
export const copyElement: DesignerCommand = {
  name: "copy",
  scope: "document",
  matches: (event) => withCommandKey(event) && event.key === "c",
  isEnabled: (context) => selectedElement(context) !== undefined,
  run: (context) => {
    const element = selectedElement(context);
    if (element) context.setClipboard(element);
  },
};
