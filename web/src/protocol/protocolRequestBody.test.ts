import { changedReportCells, printAreaOf } from "./protocolRequestBody";
import { loadedEngine } from "./testEngine";

describe("protocol request body", () => {
  it("sends every changed report cell with its computed value, and null for removed ones", () => {
    const file = { L: { A1: 5, B1: "из файла", C1: 3, D1: "=A1*2" }, R: { B1: 1 } };
    const changes = { L: { C1: "", E1: "=D1+R!B1" }, R: { B1: 10 } };
    const engine = loadedEngine(file, changes);
    // A form value written over the file's A1, which D1 and E1 read.
    engine.setCellValueWithoutRecalc("L", 0, 0, "7");
    expect(changedReportCells(engine)).toEqual({ A1: 7, C1: null, E1: 24 });
    engine.stop();
  });

  it("sends nothing when only the calculations sheet changed", () => {
    const engine = loadedEngine({ L: { A1: 1 } }, { R: { A1: "Протокол" } });
    expect(changedReportCells(engine)).toEqual({});
    engine.stop();
  });

  it.each([
    ["an empty A2", undefined, ""],
    ["a range text", "A1:H40", "A1:H40"],
    ["a formula giving a range text", '=СЦЕПИТЬ("A1:","H",40)', "A1:H40"],
    ["zero", 0, ""],
    ["false", false, ""],
    ["a number", 5, 5],
  ])("takes the print area from R!A2: %s", (_case, a2, printArea) => {
    const engine = loadedEngine({ L: {} }, a2 === undefined ? {} : { R: { A2: a2 } });
    expect(printAreaOf(engine)).toEqual(printArea);
    engine.stop();
  });
});
