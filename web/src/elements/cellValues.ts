import type { CellAssignment, InterfaceElement, TargetCell } from "./types";

export function elementTargetCells(element: InterfaceElement): TargetCell[] {
  return element.targetCells ?? [];
}

// The kinds whose one value goes unchanged into each of their cells, in order.
export function sameValueInEveryCell(element: InterfaceElement, value: string): CellAssignment[] {
  return elementTargetCells(element).map((target) => ({ target, value }));
}
