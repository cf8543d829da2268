import { Square } from "lucide-react";
import { elementTargetCells, sameValueInEveryCell } from "../cellValues";
import type { ElementTypeDefinition } from "../registry";
import type { InterfaceElement } from "../types";
import { ButtonGroupEditor } from "./ButtonGroupEditor";
import { ButtonGroupPreview } from "./ButtonGroupPreview";
import { ButtonGroupRender } from "./ButtonGroupRender";

// The protocol reads the pressed button's caption; a value whose option was deleted since is
// written as it is.
function pressedCaption(element: InterfaceElement, value: string | undefined): string {
  const option = (element.options ?? []).find((candidate) => candidate.value === value);
  return option ? option.label : (value ?? "");
}

export const buttonGroupElement: ElementTypeDefinition<string> = {
  type: "button_group",
  label: "Группа кнопок",
  icon: Square,
  version: 1,
  defaultConfig: {
    placeholder: "",
    required: false,
    options: [],
    buttonStyle: "default",
    targetCells: [],
    name: "",
  },
  mapToCells: elementTargetCells,
  mapToCellValues: (element, value) =>
    sameValueInEveryCell(element, pressedCaption(element, value)),
  Editor: ButtonGroupEditor,
  Preview: ButtonGroupPreview,
  Render: ButtonGroupRender,
};
