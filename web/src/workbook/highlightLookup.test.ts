import { highlightKey, highlightsOfEditingText } from "./highlightLookup";

describe("highlightsOfEditingText", () => {
  it("colours each reference on its sheet, the earlier one winning where they overlap", () => {
    const lookup = highlightsOfEditingText("=A1:B2+L!C3+A1+B2", "calculations");
    expect(lookup.get(highlightKey("R", 0, 0))).toBe("bg-blue-200 text-blue-600");
    expect(lookup.get(highlightKey("R", 1, 1))).toBe("bg-blue-200 text-blue-600");
    expect(lookup.get(highlightKey("L", 2, 2))).toBe("bg-green-200 text-green-600");
    expect(lookup.get(highlightKey("L", 0, 0))).toBeUndefined();
  });

  it.each(["A1+B1", "", "12"])("highlights nothing in %j, which is not a formula", (text) => {
    expect(highlightsOfEditingText(text, "report").size).toBe(0);
  });
});
