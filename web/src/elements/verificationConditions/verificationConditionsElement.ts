import { Building2 } from "lucide-react";
import type { ElementTypeDefinition } from "../registry";
import { conditionCellValues, conditionTargetCells, type ConditionsValue } from "./conditionCells";
import { utcToday } from "./conditionDates";
import { ConditionsEditor } from "./ConditionsEditor";
import { storedConditionsDay } from "./conditionsDateStorage";
import { ConditionsPreview } from "./ConditionsPreview";
import { ConditionsRender } from "./ConditionsRender";

export const verificationConditionsElement: ElementTypeDefinition<ConditionsValue> = {
  type: "verification_conditions",
  label: "Условия поверки",
  icon: Building2,
  version: 1,
  defaultConfig: { conditionMappings: [], showUnits: true, targetCells: [] },
  getInitialValue: (element) => ({
    date: storedConditionsDay(element) || utcToday(),
    conditions: {},
  }),
  mapToCells: conditionTargetCells,
  mapToCellValues: conditionCellValues,
  Editor: ConditionsEditor,
  Preview: ConditionsPreview,
  Render: ConditionsRender,
};
