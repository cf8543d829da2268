import { pastedCopy } from "../pastedElement";
import { withCommandKey, type DesignerCommand } from "./designerCommand";

export const pasteElement: DesignerCommand = {
  name: "paste",
  scope: "document",
  matches: (event) => withCommandKey(event) && event.key === "v",
  isEnabled: (context) => context.clipboard !== null,
  run: (context) => {
    if (context.clipboard) context.paste(pastedCopy(context.clipboard));
  },
};
