import type { ConditionValues } from "@/api/laboratories";
import type { CellAssignment, InterfaceElement, TargetCell } from "../types";
import { russianDateText } from "./conditionDates";

export const VERIFICATION_DATE_KEY = "verification_date";

export interface ConditionsValue {
  /** The verification day, YYYY-MM-DD; may be empty. */
  date: string;
  conditions: ConditionValues;
}

// A mapping names a position in the target cells, not an address, so removing an earlier cell
// moves it on to the next one; a position past the end has no cell.
function mappedCells(element: InterfaceElement): { key: string; cell: TargetCell }[] {
  const cells = element.targetCells ?? [];
  return (element.conditionMappings ?? []).flatMap((mapping) => {
    const cell = cells[mapping.cellIndex];
    return cell ? [{ key: mapping.conditionKey, cell }] : [];
  });
}

export function conditionTargetCells(element: InterfaceElement): TargetCell[] {
  return mappedCells(element).map(({ cell }) => cell);
}

function cellText(key: string, value: ConditionsValue | undefined): string | undefined {
  if (key === VERIFICATION_DATE_KEY) return value?.date ? russianDateText(value.date) : undefined;
  const entered = value?.conditions?.[key];
  return typeof entered === "string" && entered.trim() !== "" ? entered : undefined;
}

// Blank conditions leave their cells as they are: the template may hold a default there.
export function conditionCellValues(
  element: InterfaceElement,
  value: ConditionsValue | undefined,
): CellAssignment[] {
  return mappedCells(element).flatMap(({ key, cell }) => {
    const text = cellText(key, value);
    return text === undefined ? [] : [{ target: cell, value: text }];
  });
}
