import { extractFormulaReferences, highlightReferences } from "./references";

function summary(formula: string) {
  return extractFormulaReferences(formula).map(
    ({ sheet, address, isRange }) => `${sheet ?? ""}|${address}|${isRange ? "range" : "single"}`,
  );
}

describe("extractFormulaReferences", () => {
  it.each([
    ["=СУММ(A1:B2)+R!C3", ["|A1:B2|range", "R|C3|single"]],
    ["=L!A1:A3", ["L|A1:A3|range"]],
    ["=A1+A1", ["|A1|single", "|A1|single"]],
    [
      "=B1+L!A1:A2+C1:C2+R!D4+AA1+A200",
      ["L|A1:A2|range", "|C1:C2|range", "R|D4|single", "|B1|single", "|AA1|single", "|A200|single"],
    ],
    ["=a1+A1b+_A1+Sheet_2!B2", ["Sheet_2|B2|single"]],
    ["A1+B1", []],
    ["=", []],
  ])("%s", (formula, expected) => {
    expect(summary(formula)).toEqual(expected);
  });

  it("gives normalised bounds", () => {
    expect(extractFormulaReferences("=C3:A1")[0]).toMatchObject({
      startRow: 0,
      startCol: 0,
      endRow: 2,
      endCol: 2,
    });
  });
});

describe("highlightReferences", () => {
  it.each([
    ["=A149:B999999", 4],
    ["=B50123456701234567", 0],
    ["=Y1:AB2+A1", 5],
  ])("colours only the grid's cells of %s", (formula, count) => {
    expect(highlightReferences(extractFormulaReferences(formula), "report")).toHaveLength(count);
  });

  it("colours references in order and fills their rectangles", () => {
    const cells = highlightReferences(extractFormulaReferences("=СУММ(A1:B2)+R!C3"), "report");
    const blue = "bg-blue-200 text-blue-600";
    expect(cells).toEqual([
      { sheet: "L", row: 0, col: 0, color: blue },
      { sheet: "L", row: 0, col: 1, color: blue },
      { sheet: "L", row: 1, col: 0, color: blue },
      { sheet: "L", row: 1, col: 1, color: blue },
      { sheet: "R", row: 2, col: 2, color: "bg-green-200 text-green-600" },
    ]);
  });

  it("skips unknown sheets without using a colour and reads sheet type names", () => {
    const references = extractFormulaReferences("=X!A1+Report!A2+calculations!A3+B1");
    expect(highlightReferences(references, "calculations")).toEqual([
      { sheet: "L", row: 1, col: 0, color: "bg-blue-200 text-blue-600" },
      { sheet: "R", row: 2, col: 0, color: "bg-green-200 text-green-600" },
      { sheet: "R", row: 0, col: 1, color: "bg-purple-200 text-purple-600" },
    ]);
  });

  it("starts the palette again after eight references", () => {
    const formula = "=" + Array.from({ length: 9 }, (_, index) => `A${index + 1}`).join("+");
    const colors = highlightReferences(extractFormulaReferences(formula), "report").map(
      (cell) => cell.color,
    );
    expect(colors[7]).toBe("bg-orange-200 text-orange-600");
    expect(colors[8]).toBe(colors[0]);
  });
});
