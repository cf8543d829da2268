import { registerElementType, type ElementTypeDefinition } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { formCellWrites, initialFormValues, writeFormIntoWorkbook } from "./formValues";
import { loadedEngine } from "./testEngine";

// Test kinds: one writes its value into every target cell, one starts with a setting of its own.
const Nothing = () => null;
const echo: ElementTypeDefinition = {
  type: "test_echo",
  label: "echo",
  icon: Nothing as never,
  version: 1,
  defaultConfig: {},
  getInitialValue: (element) => element.start as string | undefined,
  mapToCells: (element) => element.targetCells,
  mapToCellValues: (element, value) =>
    element.targetCells.map((target) => ({ target, value: String(value ?? "") })),
  Editor: Nothing,
  Preview: Nothing,
  Render: Nothing,
};
registerElementType(echo.type, echo);

function element(id: string, cells: [string, string][], fields: object = {}): InterfaceElement {
  return {
    id,
    type: "test_echo",
    label: id,
    targetCells: cells.map(([sheet, cell]) => ({ sheet, cell })),
    ...fields,
  };
}

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("initial values", () => {
  it("keeps only what a known kind starts with", () => {
    const elements = [
      element("a", [], { start: "с начала" }),
      element("b", [], { start: "" }),
      element("c", []),
      { ...element("d", [], { start: "x" }), type: "unknown_kind" },
    ];
    expect(initialFormValues(elements)).toEqual({ a: "с начала" });
  });
});

describe("cell writes", () => {
  it.each([
    ["a lower-case address", "L", "b7", [{ sheet: "L", row: 6, col: 1, value: "v" }]],
    ["the last cell of the sheet", "R", "Z150", [{ sheet: "R", row: 149, col: 25, value: "v" }]],
    ["an empty address", "L", "", []],
    ["a column beyond Z", "L", "AA1", []],
    ["a row beyond 150", "L", "A151", []],
    ["row 0", "L", "A0", []],
    ["a qualified address", "L", "L!A1", []],
    ["the older form's sheet", "Report", "A1", []],
    ["another sheet", "X", "A1", []],
  ])("%s", (_case, sheet, cell, writes) => {
    expect(formCellWrites([element("a", [[sheet, cell]])], { a: "v" })).toEqual(writes);
  });

  it("writes elements with values in order, so the later one wins a shared cell", () => {
    const elements = [
      element("first", [["L", "A1"]]),
      element("none", [["L", "A2"]]),
      { ...element("lost", [["L", "A3"]]), type: "unknown_kind" },
      element("second", [["L", "A1"]]),
    ];
    const writes = formCellWrites(elements, { first: "1", second: "2", lost: "3" });
    expect(writes.map(({ value }) => value)).toEqual(["1", "2"]);
  });
});

describe("writing into the workbook", () => {
  it("converts numeric texts, keeps texts behind a zero-width space, then asks to recalculate", () => {
    const engine = loadedEngine({ L: { C1: "=A1+1" } });
    const recalc = vi.spyOn(engine, "debouncedRecalc");
    const revision = vi.spyOn(engine, "updateRevision");
    const elements = [element("n", [["L", "A1"]]), element("t", [["L", "B1"]])];
    writeFormIntoWorkbook(engine, elements, { n: "12", t: "\u200B12" });
    expect(engine.getCellValue("L", 0, 0)).toBe(12);
    expect(engine.getCellValue("L", 0, 1)).toBe("\u200B12");
    expect(engine.getCellValue("L", 0, 2)).toBe(13);
    expect(recalc).toHaveBeenCalledOnce();
    expect(revision).toHaveBeenCalledOnce();
    engine.stop();
  });
});
