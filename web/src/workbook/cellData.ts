import { cellAddress, type SheetLetter, type Value } from "@/engine";
import { displayText } from "./displayText";
import { COLS, ROWS } from "./gridConstants";
import { isModified, type TemplateContent } from "./modificationMarks";

export interface CellData {
  displayValue: string;
  rawValue: string;
  isModified: boolean;
  /** The nearest column to the right that shows something, or COLS. */
  nextContentCol: number;
  /** The width a text may run over: this column and the empty ones up to `nextContentCol`. */
  availablePx: number;
}

/** Rows of cells, indexed [row][col]. */
export type SheetCellData = CellData[][];

export interface CellReader {
  getCellValue: (sheet: string, row: number, col: number) => Value;
  getCellRawValue: (sheet: string, row: number, col: number) => string;
}

/** Per row, for each column, the next column to its right with a display text. */
export function nextContentColumns(texts: string[]): number[] {
  const next = Array<number>(texts.length);
  let nearest = texts.length;
  for (let col = texts.length - 1; col >= 0; col--) {
    next[col] = nearest;
    if (texts[col] !== "") nearest = col;
  }
  return next;
}

function availableWidth(widths: number[], col: number, nextContentCol: number): number {
  let sum = 0;
  for (let c = col; c < nextContentCol; c++) sum += widths[c];
  return sum;
}

/**
 * Everything the cells of one sheet draw, read once per revision and set of widths. Marks are
 * given only for the report sheet, which is the one a template file fills.
 */
export function computeSheetCellData(
  sheet: SheetLetter,
  widths: number[],
  reader: CellReader,
  templateContent: TemplateContent | null,
): SheetCellData {
  const rows: SheetCellData = [];
  for (let row = 0; row < ROWS; row++) {
    const texts = Array.from({ length: COLS }, (_, col) =>
      displayText(reader.getCellValue(sheet, row, col)),
    );
    const next = nextContentColumns(texts);
    rows.push(
      texts.map((displayValue, col) => {
        const rawValue = reader.getCellRawValue(sheet, row, col);
        return {
          displayValue,
          rawValue,
          isModified:
            templateContent !== null &&
            isModified(templateContent.get(cellAddress(row, col)), rawValue),
          nextContentCol: next[col],
          availablePx: availableWidth(widths, col, next[col]),
        };
      }),
    );
  }
  return rows;
}
