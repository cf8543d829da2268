import { cellAddress } from "./addresses";
import { Workbook, type WorkbookData } from "./workbook";

function workbookWith(data: WorkbookData = {}): Workbook {
  const workbook = new Workbook();
  workbook.addSheet("L");
  workbook.addSheet("R");
  workbook.fromJSON(data);
  return workbook;
}

let errors: ReturnType<typeof vi.spyOn>;
let warnings: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  errors = vi.spyOn(console, "error").mockImplementation(() => {});
  warnings = vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => vi.restoreAllMocks());

describe("dependencies", () => {
  it.each([
    ["formula sheet first", { L: { A1: "=R!B2*2" }, R: { B2: 5 } }],
    ["read sheet first", { R: { B2: 5 }, L: { A1: "=R!B2*2" } }],
  ])("links formulas across sheets loaded in one go (%s)", (_order, data) => {
    const workbook = new Workbook();
    workbook.fromJSON(data);
    expect(workbook.getValue("L!A1")).toBe(10);
    workbook.setCell("R!B2", 7);
    expect(workbook.getValue("L!A1")).toBe(14);
  });

  it("keeps precedents and dependents mirrored when a formula changes", () => {
    const workbook = workbookWith({ L: { A1: 1, B1: 2, C1: "=A1+СУММ(B1:B2)" } });
    expect([...workbook.getCell("L!C1").precedents]).toEqual(["L!A1", "L!B1", "L!B2"]);
    expect(workbook.getCell("L!B2").dependents.has("L!C1")).toBe(true);
    workbook.setCell("L!C1", "=R!A1");
    expect(workbook.getCell("L!A1").dependents.size).toBe(0);
    expect(workbook.getCell("L!B2").dependents.size).toBe(0);
    expect(workbook.getCell("R!A1").dependents.has("L!C1")).toBe(true);
  });

  it("recomputes a range reader when a cell inside the range changes", () => {
    const workbook = workbookWith({ L: { A1: 1, A2: 2, A3: 3, B1: "=СУММ(A1:A3)" } });
    expect(workbook.getValue("L!B1")).toBe(6);
    workbook.setCell("L!A2", 20);
    expect(workbook._dirty.has("L!B1")).toBe(true);
    expect(workbook.getValue("L!B1")).toBe(24);
  });

  it.each([
    ["readers by reference and by range", {}, "L!A1", ["L!B1", "L!C1", "L!D1"]],
    ["a reader linked again", { "L!B1": "=СУММ(A1:A3)" }, "L!A1", ["L!C1", "L!D1", "L!B1"]],
    ["a cell inside a range only", {}, "L!B2", ["L!D1"]],
    ["a cell beside a range", {}, "L!C2", []],
    ["a range reader reading elsewhere", { "L!C1": "=A3", "L!D1": 1 }, "L!A2", []],
  ])("lists %s among the dependents in linking order", (_case, edits, name, expected) => {
    const workbook = workbookWith({
      L: { B1: "=A1", C1: "=СУММ(A1:A2)", D1: "=A1+СУММ(A1:B2)" },
    });
    for (const [edited, content] of Object.entries(edits)) workbook.setCell(edited, content);
    expect([...workbook.getCell(name).dependents]).toEqual(expected);
  });

  it("marks range readers when a cell of the range changes after load", () => {
    const workbook = workbookWith({ L: { A1: 1, B1: "=СУММ(A1:A2)", C1: "=B1" } });
    workbook.recalc();
    workbook.setCell("L!A2", 2);
    expect([...workbook._dirty]).toEqual(["L!A2", "L!B1", "L!C1"]);
    expect(workbook.getValue("L!C1")).toBe(3);
    workbook.setCell("L!B2", 2);
    expect([...workbook._dirty]).toEqual(["L!B2"]);
  });

  it("marks only what reads the changed cell", () => {
    const workbook = workbookWith({ L: { A1: 1 }, R: { A1: 2, B1: "=L!A1", C1: "=B1" } });
    workbook.recalc();
    workbook.setCell("R!A1", 3);
    expect([...workbook._dirty]).toEqual(["R!A1"]);
    workbook.setCell("L!A1", 4);
    expect([...workbook._dirty]).toEqual(["R!A1", "L!A1", "R!B1", "R!C1"]);
  });

  it("keeps a name marked before its cell exists once, in its place", () => {
    const workbook = workbookWith({ L: { A1: 1 } });
    workbook.recalc();
    workbook.markDirty("L!B1");
    workbook.setCell("L!A1", 2);
    workbook.setCell("L!B1", "=A1*3");
    expect([...workbook._dirty]).toEqual(["L!B1", "L!A1"]);
    expect(workbook.getValue("L!B1")).toBe(6);
    expect(workbook._dirty.size).toBe(0);
  });

  it("recomputes the cells of a sheet replaced while they were dirty by name", () => {
    const workbook = workbookWith({ L: { A1: "=R!A1+1" }, R: { A1: 1, B1: 2 } });
    workbook.addSheet("R");
    expect([...workbook._dirty]).toEqual(["L!A1", "R!A1", "R!B1"]);
    workbook.setCell("R!B1", 5);
    workbook.setCell("R!A1", "=B1*2");
    expect([...workbook._dirty]).toEqual(["L!A1", "R!A1", "R!B1"]);
    expect(workbook.getValue("L!A1")).toBe(11);
    expect(workbook.getSheet("R")!.getCellValue("A1")).toBe(10);
  });

  it("computes a long chain in order without overflowing the stack", () => {
    const workbook = workbookWith();
    const names: string[] = [];
    for (let row = 0; row < 150; row++) {
      for (let col = 0; col < 26; col++) names.push(`R!${cellAddress(row, col)}`);
    }
    // Entered from the end so that the order has to come from the links, not from entry.
    for (let index = names.length - 1; index > 0; index--) {
      workbook.setCell(names[index], `=${names[index - 1]}+1`);
    }
    workbook.setCell(names[0], 1);
    expect(workbook.getValue(names[names.length - 1])).toBe(names.length);
  });

  it("treats a formula naming a missing sheet as an error that can be overwritten", () => {
    const workbook = workbookWith({ L: { A1: "=X!A1" } });
    expect(workbook.getValue("L!A1")).toBe("#ERROR!");
    expect(workbook.getCell("L!A1").precedents.size).toBe(0);
    expect(errors).toHaveBeenCalledWith("Error evaluating formula in L!A1:", expect.any(Error));
    workbook.setCell("L!A1", 5);
    expect(workbook.getValue("L!A1")).toBe(5);
  });

  it("logs a cell it cannot recompute and goes on with the others", () => {
    const workbook = workbookWith({ L: { A1: 1 } });
    workbook.markDirty("X!A1");
    workbook.setCell("L!A1", 2);
    expect(workbook.getValue("L!A1")).toBe(2);
    expect(errors).toHaveBeenCalledWith("Ошибка при пересчете ячейки X!A1:", expect.any(Error));
  });

  it("shows #ERROR! for a failing function and computes the rest", () => {
    const workbook = workbookWith({ L: { A1: "=BOOM()", B1: "=A1", C1: "=1+1" } });
    workbook.addFunction("boom", () => {
      throw new Error("boom");
    });
    workbook.markDirty("L!A1");
    expect(workbook.getValue("L!A1")).toBe("#ERROR!");
    expect(workbook.getValue("L!B1")).toBe("#ERROR!");
    expect(workbook.getValue("L!C1")).toBe(2);
  });
});

describe("cycles", () => {
  it("marks cells on a cycle and cells behind it, and leaves the rest alone", () => {
    const workbook = workbookWith({
      L: { A1: "=B1", B1: "=A1", C1: "=A1", D1: "=E1+1", E1: 1, F1: "=F1" },
    });
    for (const name of ["L!A1", "L!B1", "L!C1", "L!F1"]) {
      expect(workbook.getValue(name)).toBe("#CYCLE!");
    }
    expect(workbook.getValue("L!D1")).toBe(2);
    expect(workbook.detectCycle("L!C1")).toBe(true);
    expect(workbook.detectCycle("L!D1")).toBe(false);
    expect(errors).toHaveBeenCalledWith("Циклическая зависимость обнаружена для ячейки L!C1");
    expect(warnings).toHaveBeenCalledTimes(1);
    expect(warnings).toHaveBeenCalledWith("Обнаружены циклические зависимости в ячейках:", [
      "L!A1",
      "L!B1",
      "L!F1",
    ]);
  });

  it("finds cycles through cells that are not dirty", () => {
    const workbook = workbookWith({ L: { A1: "=B1", B1: "=C1", C1: 1 } });
    workbook.recalc();
    workbook.setCell("L!C1", "=A1");
    expect(workbook.getValue("L!A1")).toBe("#CYCLE!");
    workbook.setCell("L!C1", 3);
    expect(workbook.getValue("L!A1")).toBe(3);
  });

  it("keeps marking cells behind a cycle that was left untouched", () => {
    const workbook = workbookWith({ L: { A1: "=B1", B1: "=A1", C1: "=A1", D1: 1 } });
    workbook.recalc();
    workbook.setCell("L!E1", "=C1+D1");
    expect(workbook.getValue("L!E1")).toBe("#CYCLE!");
    workbook.setCell("L!B1", 2);
    expect(workbook.getValue("L!E1")).toBe(3);
  });

  it("detects a cycle closing a long chain", () => {
    const workbook = workbookWith();
    const names = Array.from({ length: 150 }, (_, row) => `L!A${row + 1}`);
    names.forEach((name, index) => workbook.setCell(name, `=${names[(index + 1) % 150]}`));
    workbook.setCell("L!B1", "=A150");
    expect(workbook.getValue("L!A75")).toBe("#CYCLE!");
    expect(workbook.getValue("L!B1")).toBe("#CYCLE!");
  });

  it("orders names with precedents first", () => {
    const workbook = workbookWith({ L: { A1: "=B1+C1", B1: "=C1", C1: 1 } });
    expect(workbook.topologicalSort(new Set(["L!A1", "L!B1", "L!C1"]))).toEqual([
      "L!C1",
      "L!B1",
      "L!A1",
    ]);
  });
});

describe("volatile cells", () => {
  it("redraws after every change anywhere and stops when the formula goes", () => {
    const workbook = workbookWith({ L: { A1: "=СЛУЧ()", A2: "=A1*0+1" } });
    const first = workbook.getValue("L!A1");
    expect(workbook.getVolatileCells()).toEqual(new Set(["L!A1"]));
    workbook.setCell("R!Z150", 1);
    expect(workbook._dirty).toEqual(new Set(["R!Z150", "L!A1", "L!A2"]));
    expect(workbook.getValue("L!A1")).not.toBe(first);
    workbook.setCell("L!A1", 2);
    expect(workbook.getVolatileCells().size).toBe(0);
    workbook.recalc();
    workbook.setCell("R!Z150", 2);
    expect(workbook._dirty).toEqual(new Set(["R!Z150"]));
  });

  it("redraws volatile cells when a random function is replaced", () => {
    const workbook = workbookWith({ L: { A1: "=СЛУЧ()" } });
    workbook.recalc();
    workbook.addFunction("случ", () => 0.5);
    expect(workbook.getValue("L!A1")).toBe(0.5);
  });
});

describe("sheets and data", () => {
  it("writes contents out, leaving empty cells but keeping 0 and false", () => {
    const workbook = workbookWith({ L: { A1: 0, A2: false, A3: "", A4: "=A1" }, R: {} });
    workbook.getCell("L!A5");
    expect(workbook.toJSON()).toEqual({ L: { A1: 0, A2: false, A4: "=A1" }, R: {} });
  });

  it("merges data into the sheets it names", () => {
    const workbook = workbookWith({ L: { A1: 1, A2: 2 } });
    workbook.fromJSON({ L: { A2: 3 }, X: { A1: "x" } });
    expect(workbook.toJSON()).toEqual({ L: { A1: 1, A2: 3 }, R: {}, X: { A1: "x" } });
  });

  it("keeps stored values apart from read values", () => {
    const workbook = workbookWith({ L: { A1: "=0.1+0.2" } });
    expect(workbook.getSheet("L")!.getCellValue("A1")).toBeUndefined();
    workbook.recalc();
    expect(workbook.getSheet("L")!.getCellValue("A1")).toBe(0.30000000000000004);
  });

  it("links formulas of other sheets to a sheet that replaces one of the same name", () => {
    const workbook = workbookWith({ L: { A1: "=R!A1+1" }, R: { A1: 1 } });
    expect(workbook.getValue("L!A1")).toBe(2);
    workbook.addSheet("R");
    expect(workbook.getValue("L!A1")).toBe(1);
    workbook.setCell("R!A1", 5);
    expect(workbook.getValue("L!A1")).toBe(6);
  });

  it("links range readers to a sheet that replaces the one they read", () => {
    const workbook = workbookWith({ L: { A1: "=СУММ(R!A1:A2)" }, R: { A1: 1, A2: 2 } });
    expect(workbook.getValue("L!A1")).toBe(3);
    workbook.addSheet("R");
    workbook.setCell("R!A2", 5);
    expect(workbook.getValue("L!A1")).toBe(5);
    expect([...workbook.getCell("R!A2").dependents]).toEqual(["L!A1"]);
  });

  it("keeps the range readers of a replaced sheet until a cell of the same name unlinks", () => {
    const workbook = workbookWith({ L: { A1: 1 }, R: { B1: "=СУММ(L!A1:A2)" } });
    workbook.addSheet("R");
    expect([...workbook.getCell("L!A2").dependents]).toEqual(["R!B1"]);
    workbook.setCell("R!B1", "=L!A1");
    workbook.setCell("R!B1", 5);
    expect(workbook.getCell("L!A1").dependents.size).toBe(0);
    expect([...workbook.getCell("L!A2").dependents]).toEqual(["R!B1"]);
  });

  it("refuses sheets it does not hold, also after being cleared", () => {
    const workbook = workbookWith({ L: { A1: "=СЛУЧ()" } });
    expect(() => workbook.getValue("X!A1")).toThrow('Sheet "X" not found');
    expect(() => workbook.getCell("A1")).toThrow('Sheet "A1" not found');
    workbook.clear();
    expect(workbook.sheets.size).toBe(0);
    expect(workbook.getVolatileCells().size).toBe(0);
    expect(() => workbook.getCell("L!A1")).toThrow('Sheet "L" not found');
  });

  it("reads ranges for a cell with the range rule", () => {
    const workbook = workbookWith({ L: { A1: "3 kg", A2: true }, R: { A1: 4 } });
    workbook.recalc();
    const cell = workbook.getCell("L!B1");
    expect(cell.expandRange("A1:A2")).toEqual([3, 0]);
    expect(cell.expandRange("A1:A1", "R")).toEqual([4]);
    expect(cell.isFunction("сумм")).toBe(true);
    expect(() => cell.expandRange("A1")).toThrow('"A1" is not a range');
  });
});
