import { Type } from "lucide-react";
import { elementTargetCells, sameValueInEveryCell } from "../cellValues";
import type { ElementTypeDefinition } from "../registry";
import { TextEditor } from "./TextEditor";
import { TextPreview } from "./TextPreview";
import { TextRender } from "./TextRender";
import { storedText } from "./textStorage";

// A zero-width space in front keeps the spreadsheet from reading the text as a number or a date.
const TEXT_ONLY_MARK = "\u200B";

export const textElement: ElementTypeDefinition<string> = {
  type: "text",
  label: "Текстовое поле",
  icon: Type,
  version: 1,
  defaultConfig: {
    placeholder: "",
    required: false,
    showIncrementButton: false,
    addZeroWidthSpace: false,
    targetCells: [],
    name: "",
  },
  getInitialValue: storedText,
  mapToCells: elementTargetCells,
  mapToCellValues: (element, value) => {
    const text = value ?? "";
    return sameValueInEveryCell(element, element.addZeroWidthSpace ? TEXT_ONLY_MARK + text : text);
  },
  Editor: TextEditor,
  Preview: TextPreview,
  Render: TextRender,
};
