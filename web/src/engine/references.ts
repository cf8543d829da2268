import {
  GRID_COLS,
  GRID_ROWS,
  parseCellAddress,
  parseRange,
  type SelectionRange,
  type SheetLetter,
  type SheetType,
} from "./addresses";

/** A reference found in a formula being edited, with normalised bounds. */
export interface CellReference extends SelectionRange {
  sheet?: string;
  address: string;
  isRange: boolean;
}

export interface HighlightedCell {
  sheet: SheetLetter;
  row: number;
  col: number;
  color: string;
}

export const HIGHLIGHT_PALETTE = [
  "bg-blue-200 text-blue-600",
  "bg-green-200 text-green-600",
  "bg-purple-200 text-purple-600",
  "bg-red-200 text-red-600",
  "bg-yellow-200 text-yellow-600",
  "bg-indigo-200 text-indigo-600",
  "bg-pink-200 text-pink-600",
  "bg-orange-200 text-orange-600",
];

// Looser than the formula language on purpose: highlighting shows whatever looks like a
// reference while it is typed, including columns and rows beyond the grid.
const BEFORE = "(?<![A-Za-z0-9_])";
const AFTER = "(?![A-Za-z0-9_])";
const SHEET = "[A-Za-z0-9_]+!";
const ADDRESS = "[A-Z]+\\d+";
const QUALIFIED_RANGE = new RegExp(`${BEFORE}${SHEET}${ADDRESS}:${ADDRESS}${AFTER}`, "g");
const QUALIFIED_SINGLE = new RegExp(`${BEFORE}${SHEET}${ADDRESS}${AFTER}`, "g");
const RANGE = new RegExp(`${BEFORE}${ADDRESS}:${ADDRESS}${AFTER}`, "g");
const SINGLE = new RegExp(`${BEFORE}${ADDRESS}${AFTER}`, "g");

function matchesIn(text: string, pattern: RegExp): string[] {
  return text.match(pattern) ?? [];
}

function splitSheet(qualified: string): [string, string] {
  const bang = qualified.indexOf("!");
  return [qualified.slice(0, bang), qualified.slice(bang + 1)];
}

function rangeReference(address: string, sheet?: string): CellReference | null {
  const bounds = parseRange(address);
  return bounds && { sheet, address, isRange: true, ...bounds };
}

function singleReference(address: string, sheet?: string): CellReference | null {
  const position = parseCellAddress(address);
  if (!position) return null;
  const { row, col } = position;
  return { sheet, address, isRange: false, startRow: row, startCol: col, endRow: row, endCol: col };
}

function present(reference: CellReference | null): reference is CellReference {
  return reference !== null;
}

export function extractFormulaReferences(formula: string): CellReference[] {
  if (!formula.startsWith("=")) return [];
  const body = formula.slice(1);
  const withoutQualifiedRanges = body.replace(QUALIFIED_RANGE, "");
  const withoutRanges = withoutQualifiedRanges.replace(QUALIFIED_SINGLE, "").replace(RANGE, "");

  const qualifiedRanges = matchesIn(body, QUALIFIED_RANGE).map((text) => {
    const [sheet, address] = splitSheet(text);
    return rangeReference(address, sheet);
  });
  const ranges = matchesIn(withoutQualifiedRanges, RANGE).map((text) => rangeReference(text));
  const qualifiedSingles = matchesIn(withoutQualifiedRanges, QUALIFIED_SINGLE).map((text) => {
    const [sheet, address] = splitSheet(text);
    return singleReference(address, sheet);
  });
  const singles = matchesIn(withoutRanges, SINGLE).map((text) => singleReference(text));
  return [...qualifiedRanges, ...ranges, ...qualifiedSingles, ...singles].filter(present);
}

function sheetLetterOf(reference: CellReference, activeSheet: SheetType): SheetLetter | null {
  if (reference.sheet === undefined) return activeSheet === "report" ? "L" : "R";
  const name = reference.sheet.toLowerCase();
  if (reference.sheet === "L" || name === "report") return "L";
  if (reference.sheet === "R" || name === "calculations") return "R";
  return null;
}

export function highlightReferences(
  references: CellReference[],
  activeSheet: SheetType,
): HighlightedCell[] {
  const highlighted: HighlightedCell[] = [];
  let colorIndex = 0;
  for (const reference of references) {
    const sheet = sheetLetterOf(reference, activeSheet);
    if (!sheet) continue;
    const color = HIGHLIGHT_PALETTE[colorIndex % HIGHLIGHT_PALETTE.length];
    colorIndex++;
    // Only the grid's cells can be coloured. Typed references may reach far beyond it (A1:Z99999999
    // would make millions of entries, and a row past the exact integers would never end the loop).
    const lastRow = Math.min(reference.endRow, GRID_ROWS - 1);
    const lastCol = Math.min(reference.endCol, GRID_COLS - 1);
    for (let row = Math.max(reference.startRow, 0); row <= lastRow; row++) {
      for (let col = Math.max(reference.startCol, 0); col <= lastCol; col++) {
        highlighted.push({ sheet, row, col, color });
      }
    }
  }
  return highlighted;
}
