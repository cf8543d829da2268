import { rangeCells, type CellPosition } from "@/engine";
import type { GridState } from "../gridStore";

/** The cells a command acts on: the multi-selection's, else the selected cell. */
export function selectedPositions({ multiSelection, selected }: GridState): CellPosition[] {
  if (multiSelection.length > 0) return rangeCells(multiSelection);
  return selected ? [selected] : [];
}
