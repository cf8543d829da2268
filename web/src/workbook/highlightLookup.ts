import {
  extractFormulaReferences,
  highlightReferences,
  type HighlightedCell,
  type SheetLetter,
  type SheetType,
} from "@/engine";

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

/** The highlight of a text being edited: its references when it is a formula, else none. */
export function highlightsOfEditingText(text: string, activeSheet: SheetType): HighlightLookup {
  if (!text.startsWith("=")) return NONE;
  try {
    return highlightLookup(highlightReferences(extractFormulaReferences(text), activeSheet));
  } catch (error) {
    console.error("Ошибка при обновлении подсветки ячеек:", error);
    return NONE;
  }
}
