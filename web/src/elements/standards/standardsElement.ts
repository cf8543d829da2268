import { Weight } from "lucide-react";
import { elementTargetCells } from "../cellValues";
import type { ElementTypeDefinition } from "../registry";
import { StandardsEditor } from "./StandardsEditor";
import type { StandardsValue } from "./standardNames";
import { StandardsPreview } from "./StandardsPreview";
import { StandardsRender } from "./StandardsRender";

export const standardsElement: ElementTypeDefinition<StandardsValue> = {
  type: "standards",
  label: "Выбор эталонов",
  icon: Weight,
  version: 1,
  defaultConfig: { maxItems: 7, selectedStandards: [], targetCells: [], name: "" },
  getInitialValue: (element) => ({
    standardIds: element.selectedStandards ?? [],
    standardNames: [],
  }),
  mapToCells: elementTargetCells,
  // The n-th line into the n-th cell; cells beyond the lines are emptied.
  mapToCellValues: (element, value) =>
    elementTargetCells(element).map((target, index) => ({
      target,
      value: value?.standardNames?.[index] ?? "",
    })),
  Editor: StandardsEditor,
  Preview: StandardsPreview,
  Render: StandardsRender,
};
