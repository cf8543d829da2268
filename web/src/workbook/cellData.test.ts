import { computeSheetCellData, nextContentColumns, type CellReader } from "./cellData";
import { COLS, DEFAULT_COLUMN_WIDTH } from "./gridConstants";
import { templateContentOf } from "./modificationMarks";
import { textBox } from "./textBox";

const widths = Array<number>(COLS).fill(DEFAULT_COLUMN_WIDTH);

function reader(values: Record<string, unknown>, raws: Record<string, string> = {}): CellReader {
  const key = (row: number, col: number) => String.fromCharCode(65 + col) + (row + 1);
  return {
    getCellValue: (_sheet, row, col) => values[key(row, col)] as never,
    getCellRawValue: (_sheet, row, col) => raws[key(row, col)] ?? "",
  };
}

describe("nextContentColumns", () => {
  it.each([
    [
      ["a", "", "", "b"],
      [3, 3, 3, 4],
    ],
    [
      ["", "", ""],
      [3, 3, 3],
    ],
    [
      ["a", "b"],
      [1, 2],
    ],
  ])("%j gives %j", (texts, next) => {
    expect(nextContentColumns(texts)).toEqual(next);
  });
});

describe("computeSheetCellData", () => {
  it("gives each text the width up to the next shown column", () => {
    const wide = [...widths];
    wide[1] = 60;
    const data = computeSheetCellData("L", wide, reader({ A1: "длинный текст", D1: 1 }), null);
    expect(data[0][0]).toMatchObject({ nextContentCol: 3, availablePx: 96 + 60 + 96 });
    expect(data[0][3]).toMatchObject({ nextContentCol: COLS, availablePx: 96 * (COLS - 3) });
  });

  it.each([
    [0, ""],
    [false, ""],
    [Number.NaN, ""],
    ["", ""],
    ["  текст  ", "текст"],
    [true, "true"],
    [1.5, "1.5"],
    ["#ЗНАЧ!", "#ЗНАЧ!"],
  ])("shows the value %j as %j", (value, shown) => {
    const data = computeSheetCellData("R", widths, reader({ A1: value }), null);
    expect(data[0][0].displayValue).toBe(shown);
  });

  it("marks the report cells whose content differs from the template's", () => {
    const template = templateContentOf({ A1: 5, B1: "x", C1: 0 });
    const raws = { A1: "5", B1: "y", D1: "новое" };
    const data = computeSheetCellData("L", widths, reader({}, raws), template);
    expect(data[0].slice(0, 5).map((cell) => cell.isModified)).toEqual([
      false,
      true,
      false,
      true,
      false,
    ]);
  });

  it("marks nothing without template content (the calculations sheet)", () => {
    const data = computeSheetCellData("R", widths, reader({}, { A1: "1" }), null);
    expect(data[0][0].isModified).toBe(false);
  });
});

describe("textBox", () => {
  it.each([
    ["runs over empty neighbours", { availablePx: 288 }, { width: 280, overflows: true }],
    ["is cut inside its column", { availablePx: 96 }, { width: 80, overflows: false }],
    [
      "spans a merged area, cut at its edge",
      { isMergedMain: true, width: 384, availablePx: 960 },
      { width: 368, overflows: false },
    ],
  ])("a text %s", (_case, input, box) => {
    const base = { isMergedMain: false, width: 96, columnWidth: 96, availablePx: 96 };
    expect(textBox({ ...base, ...input })).toEqual(box);
  });
});
