import { copiedCellsText, splitPastedText } from "./clipboardText";

const copied = (row: number, col: number, value: string) => ({ row, col, value, rawValue: "" });

describe("copiedCellsText", () => {
  it.each([
    ["one cell", [copied(4, 2, "7")], "7"],
    [
      "a 2 x 2 block of values in any order",
      [copied(1, 1, "6"), copied(0, 0, "3"), copied(0, 1, "=A1*2 shows 6"), copied(1, 0, "x")],
      "3\t=A1*2 shows 6\nx\t6",
    ],
    [
      "the bounding rectangle of two separate cells, gaps left empty",
      [copied(0, 0, "a"), copied(2, 2, "b")],
      "a\t\t\n\t\t\n\t\tb",
    ],
    ["empty cells inside the block", [copied(0, 0, ""), copied(0, 1, "1")], "\t1"],
    ["nothing", [], ""],
  ])("%s", (_case, cells, text) => {
    expect(copiedCellsText(cells)).toBe(text);
  });
});

describe("splitPastedText", () => {
  it.each([
    ["a line with commas splits at them", "1,5", [["1", "5"]]],
    ["a tab line splits at tabs and keeps its commas", "1,5\t2", [["1,5", "2"]]],
    [
      "each line on its own rule",
      "a\tb\nc,d",
      [
        ["a", "b"],
        ["c", "d"],
      ],
    ],
    ["empty lines are dropped", "1\n\n2\n", [["1"], ["2"]]],
    [
      "Windows line ends",
      "1\t2\r\n3\t4\r\n",
      [
        ["1", "2"],
        ["3", "4"],
      ],
    ],
    ["empty items stay in place", "\tx", [["", "x"]]],
  ])("%s", (_case, text, rows) => {
    expect(splitPastedText(text)).toEqual(rows);
  });
});
