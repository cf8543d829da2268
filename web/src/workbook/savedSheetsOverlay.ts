import type { SavedSheet } from "@/api/sheets";
import type { WorkbookData } from "@/engine";

// Older records carry the sheet types' names instead of the letters.
const LETTER_OF_NAME: Record<string, string> = { Report: "L", Calculations: "R" };
const LETTERS = new Set(["L", "R"]);

/** The saved sheets' cells by sheet letter, only `L` and `R` and only those with cells. */
export function savedCellsByLetter(sheets: Record<string, SavedSheet>): WorkbookData {
  const byLetter: WorkbookData = {};
  for (const sheet of Object.values(sheets)) {
    const letter = LETTER_OF_NAME[sheet.name] ?? sheet.name;
    if (!LETTERS.has(letter) || !sheet.cells || Object.keys(sheet.cells).length === 0) continue;
    byLetter[letter] = { ...byLetter[letter], ...sheet.cells };
  }
  return byLetter;
}

/** The template's data with the saved cells written over it: a saved cell wins its address. */
export function overlaySavedCells(template: WorkbookData, saved: WorkbookData): WorkbookData {
  const result: WorkbookData = {};
  for (const [name, cells] of Object.entries(template)) result[name] = { ...cells };
  for (const [name, cells] of Object.entries(saved)) result[name] = { ...result[name], ...cells };
  return result;
}

export function hasCells(data: WorkbookData): boolean {
  return Object.values(data).some((cells) => Object.keys(cells).length > 0);
}
