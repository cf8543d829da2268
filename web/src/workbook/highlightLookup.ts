import {
  type CellReference,
  extractFormulaReferences,
  highlightReferences,
  type HighlightedCell,
  type SheetLetter,
  type SheetType,
} from "@/engine";
import { COLS, ROWS } from "./gridConstants";

/** Highlight colour classes by "{sheet}{row}:{col}". */
export type HighlightLookup = ReadonlyMap<string, string>;

export function highlightKey(sheet: SheetLetter, row: number, col: number): string {
  return `${sheet}${row}:${col}`;
}

// Where references overlap, the earlier reference's colour shows.
export function highlightLookup(highlighted: HighlightedCell[]): HighlightLookup {
  const lookup = new Map<string, string>();
  for (const { sheet, row, col, color } of highlighted) {
    const key = highlightKey(sheet, row, col);
    if (!lookup.has(key)) lookup.set(key, color);
  }
  return lookup;
}

const NONE: HighlightLookup = new Map();

/**
 * Only what the grid can show: a reference typed as A1:Z99999999, or with a row number beyond
 * the exact integers, would otherwise make millions of entries or never finish. A reference
 * wholly outside keeps its place (and so the colours of those after it) with an empty rectangle.
 */
function clipToGrid(reference: CellReference): CellReference {
  const clipped = {
    ...reference,
    startRow: Math.max(0, reference.startRow),
    startCol: Math.max(0, reference.startCol),
    endRow: Math.min(ROWS - 1, reference.endRow),
    endCol: Math.min(COLS - 1, reference.endCol),
  };
  return clipped.startRow > clipped.endRow || clipped.startCol > clipped.endCol
    ? { ...clipped, startRow: 1, endRow: 0 }
    : clipped;
}

/** The highlight of a text being edited: its references when it is a formula, else none. */
export function highlightsOfEditingText(text: string, activeSheet: SheetType): HighlightLookup {
  if (!text.startsWith("=")) return NONE;
  try {
    return highlightLookup(
      highlightReferences(extractFormulaReferences(text).map(clipToGrid), activeSheet),
    );
  } catch (error) {
    console.error("Ошибка при обновлении подсветки ячеек:", error);
    return NONE;
  }
}
