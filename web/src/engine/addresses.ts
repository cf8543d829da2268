export type SheetType = "report" | "calculations";
export type SheetLetter = "L" | "R";

export const SHEET_LETTERS: Record<SheetType, SheetLetter> = { report: "L", calculations: "R" };

export const GRID_ROWS = 150;
export const GRID_COLS = 26;

/** Zero-based position on a sheet. */
export interface CellPosition {
  row: number;
  col: number;
}

export interface SelectionRange {
  startRow: number;
  startCol: number;
  endRow: number;
  endCol: number;
}

export interface MergedRange extends SelectionRange {
  from: string;
  to: string;
  value: string | number | boolean;
}

export interface MergedCellInfo {
  isMerged: boolean;
  isMainCell: boolean;
  mergedCell?: MergedRange;
  spans?: { rowSpan: number; colSpan: number };
}

/** Bijective base 26: 0 is A, 25 is Z, 26 is AA. */
export function columnLetters(index: number): string {
  let letters = "";
  for (let n = index; n >= 0; n = Math.floor(n / 26) - 1) {
    letters = String.fromCharCode(65 + (n % 26)) + letters;
  }
  return letters;
}

export function cellAddress(row: number, col: number): string {
  return columnLetters(col) + (row + 1);
}

export function qualifiedCellAddress(sheetType: SheetType, row: number, col: number): string {
  return (sheetType === "report" ? "L!" : "R!") + cellAddress(row, col);
}

const ADDRESS_PATTERN = /^([A-Z]+)(\d+)$/;

export function parseCellAddress(text: string): CellPosition | null {
  const match = ADDRESS_PATTERN.exec(text);
  if (!match) return null;
  let column = 0;
  for (const letter of match[1]) column = column * 26 + (letter.charCodeAt(0) - 64);
  return { row: Number(match[2]) - 1, col: column - 1 };
}

/** Target cells of form elements are typed by hand, so either letter case is accepted. */
export function parseTargetAddress(text: string): CellPosition | null {
  const match = /^([A-Za-z]+)(\d+)$/.exec(text);
  return match ? parseCellAddress(match[1].toUpperCase() + match[2]) : null;
}

export function parseRange(text: string): SelectionRange | null {
  const parts = text.split(":");
  if (parts.length !== 2) return null;
  const start = parseCellAddress(parts[0]);
  const end = parseCellAddress(parts[1]);
  if (!start || !end) return null;
  return normalizeRange(makeRange(start.row, start.col, end.row, end.col));
}

export function makeRange(
  startRow: number,
  startCol: number,
  endRow: number,
  endCol: number,
): SelectionRange {
  return { startRow, startCol, endRow, endCol };
}

export function normalizeRange(range: SelectionRange): SelectionRange {
  return makeRange(
    Math.min(range.startRow, range.endRow),
    Math.min(range.startCol, range.endCol),
    Math.max(range.startRow, range.endRow),
    Math.max(range.startCol, range.endCol),
  );
}

export function isCellInRange(row: number, col: number, range: SelectionRange): boolean {
  const { startRow, startCol, endRow, endCol } = normalizeRange(range);
  return startRow <= row && row <= endRow && startCol <= col && col <= endCol;
}

export function isCellInRanges(row: number, col: number, ranges: SelectionRange[]): boolean {
  return ranges.some((range) => isCellInRange(row, col, range));
}

export function rangeCells(ranges: SelectionRange[]): CellPosition[] {
  const cells: CellPosition[] = [];
  for (const range of ranges) {
    const { startRow, startCol, endRow, endCol } = normalizeRange(range);
    for (let row = startRow; row <= endRow; row++) {
      for (let col = startCol; col <= endCol; col++) cells.push({ row, col });
    }
  }
  return cells;
}

export function mergedCellInfo(row: number, col: number, ranges: MergedRange[]): MergedCellInfo {
  const merged = ranges.find(
    (range) =>
      range.startRow <= row && row <= range.endRow && range.startCol <= col && col <= range.endCol,
  );
  if (!merged) return { isMerged: false, isMainCell: false };
  return {
    isMerged: true,
    isMainCell: row === merged.startRow && col === merged.startCol,
    mergedCell: merged,
    spans: {
      rowSpan: merged.endRow - merged.startRow + 1,
      colSpan: merged.endCol - merged.startCol + 1,
    },
  };
}
