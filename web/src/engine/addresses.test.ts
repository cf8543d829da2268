import {
  cellAddress,
  columnLetters,
  isCellInRange,
  isCellInRanges,
  makeRange,
  mergedCellInfo,
  normalizeRange,
  parseCellAddress,
  parseRange,
  parseTargetAddress,
  qualifiedCellAddress,
  rangeCells,
  type MergedRange,
} from "./addresses";

describe("column letters and addresses", () => {
  it.each([
    [0, "A"],
    [25, "Z"],
    [26, "AA"],
    [51, "AZ"],
    [52, "BA"],
    [701, "ZZ"],
    [702, "AAA"],
  ])("column %i is %s", (index, letters) => {
    expect(columnLetters(index)).toBe(letters);
  });

  it("formats plain and qualified addresses", () => {
    expect(cellAddress(0, 0)).toBe("A1");
    expect(cellAddress(149, 25)).toBe("Z150");
    expect(qualifiedCellAddress("report", 6, 1)).toBe("L!B7");
    expect(qualifiedCellAddress("calculations", 0, 26)).toBe("R!AA1");
  });
});

describe("parsing addresses and ranges", () => {
  it.each([
    ["A1", { row: 0, col: 0 }],
    ["AA10", { row: 9, col: 26 }],
    ["A0", { row: -1, col: 0 }],
    ["a1", null],
    ["A", null],
    ["1A", null],
    ["A1:B2", null],
    [" A1", null],
    ["", null],
  ])("parseCellAddress(%o)", (text, expected) => {
    expect(parseCellAddress(text)).toEqual(expected);
  });

  it.each([
    ["b7", { row: 6, col: 1 }],
    ["Aa2", { row: 1, col: 26 }],
    ["B", null],
    ["L!B7", null],
  ])("parseTargetAddress(%o)", (text, expected) => {
    expect(parseTargetAddress(text)).toEqual(expected);
  });

  it.each([
    ["C3:A1", makeRange(0, 0, 2, 2)],
    ["A1:B2", makeRange(0, 0, 1, 1)],
    ["A1", null],
    ["A1:B2:C3", null],
    ["A1:b2", null],
    [":", null],
  ])("parseRange(%o)", (text, expected) => {
    expect(parseRange(text)).toEqual(expected);
  });
});

describe("rectangles", () => {
  const dragged = makeRange(3, 2, 1, 0);

  it("keeps a selection's corners as given until normalised", () => {
    expect(dragged).toEqual({ startRow: 3, startCol: 2, endRow: 1, endCol: 0 });
    expect(normalizeRange(dragged)).toEqual(makeRange(1, 0, 3, 2));
  });

  it("tests membership in normalised ranges", () => {
    expect(isCellInRange(2, 1, dragged)).toBe(true);
    expect(isCellInRange(0, 1, dragged)).toBe(false);
    expect(isCellInRanges(5, 5, [dragged, makeRange(5, 5, 5, 5)])).toBe(true);
    expect(isCellInRanges(5, 5, [])).toBe(false);
  });

  it("lists cells row by row, repeating overlaps", () => {
    expect(rangeCells([makeRange(1, 1, 0, 0), makeRange(0, 0, 0, 0)])).toEqual([
      { row: 0, col: 0 },
      { row: 0, col: 1 },
      { row: 1, col: 0 },
      { row: 1, col: 1 },
      { row: 0, col: 0 },
    ]);
  });

  it("finds the first merged range covering a position", () => {
    const merged = (from: string, to: string): MergedRange => ({
      from,
      to,
      value: "",
      ...parseRange(`${from}:${to}`)!,
    });
    const ranges = [merged("B2", "C4"), merged("A1", "D5")];
    expect(mergedCellInfo(1, 1, ranges)).toEqual({
      isMerged: true,
      isMainCell: true,
      mergedCell: ranges[0],
      spans: { rowSpan: 3, colSpan: 2 },
    });
    expect(mergedCellInfo(3, 2, ranges)).toMatchObject({
      isMainCell: false,
      mergedCell: ranges[0],
    });
    expect(mergedCellInfo(0, 0, ranges)).toMatchObject({ isMainCell: true, mergedCell: ranges[1] });
    expect(mergedCellInfo(9, 9, ranges)).toEqual({ isMerged: false, isMainCell: false });
  });
});
