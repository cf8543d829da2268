import type { SavedSheet } from "@/api/sheets";
import { overlaySavedCells, savedCellsByLetter } from "./savedSheetsOverlay";

const saved = (name: string, cells: SavedSheet["cells"]): SavedSheet => ({
  id: name,
  name,
  cells,
  template_id: "t",
  created_at: "",
  updated_at: "",
});

describe("savedCellsByLetter", () => {
  it("reads the old sheet names as letters and drops other sheets and empty ones", () => {
    const sheets = {
      Report: saved("Report", { A1: 1 }),
      Calculations: saved("Calculations", { B2: "=L!A1" }),
      X: saved("X", { A1: 2 }),
      L: saved("L", {}),
    };
    expect(savedCellsByLetter(sheets)).toEqual({ L: { A1: 1 }, R: { B2: "=L!A1" } });
  });
});

describe("overlaySavedCells", () => {
  it("writes saved cells over the template's without changing the template", () => {
    const template = { L: { A1: "file", A2: 5 } };
    const result = overlaySavedCells(template, { L: { A1: "saved" }, R: { C3: 1 } });
    expect(result).toEqual({ L: { A1: "saved", A2: 5 }, R: { C3: 1 } });
    expect(template).toEqual({ L: { A1: "file", A2: 5 } });
  });
});
