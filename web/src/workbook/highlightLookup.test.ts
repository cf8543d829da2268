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

describe("highlightsOfEditingText beyond the grid", () => {
  it("keeps the colours of the references after one that no cell shows", () => {
    const lookup = highlightsOfEditingText("=AA1+A200+B1", "report");
    expect(lookup.size).toBe(1);
    expect(lookup.get(highlightKey("L", 0, 1))).toBe("bg-purple-200 text-purple-600");
  });

  it.each(["=A1:Z99999999", "=B50123456701234567890", "=B5:B9007199254740993"])(
    "ends at once for %s",
    (text) => {
      expect(highlightsOfEditingText(text, "report").size).toBeLessThanOrEqual(150 * 26);
    },
  );
});
