import { ChevronDown } from "lucide-react";
import { elementTargetCells, sameValueInEveryCell } from "../cellValues";
import type { ElementTypeDefinition } from "../registry";
import { SelectEditor } from "./SelectEditor";
import { SelectPreview } from "./SelectPreview";
import { SelectRender } from "./SelectRender";
import { storedChoice } from "./selectStorage";

export const selectElement: ElementTypeDefinition<string> = {
  type: "select",
  label: "Выпадающий список",
  icon: ChevronDown,
  version: 1,
  defaultConfig: { placeholder: "", required: false, options: [], targetCells: [] },
  getInitialValue: storedChoice,
  mapToCells: elementTargetCells,
  // The option's value, not its caption, is what the cells receive.
  mapToCellValues: (element, value) => sameValueInEveryCell(element, value ?? ""),
  Editor: SelectEditor,
  Preview: SelectPreview,
  Render: SelectRender,
};
