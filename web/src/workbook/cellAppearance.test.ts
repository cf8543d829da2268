import { cellAppearance, type CellLook } from "./cellAppearance";
import { COPIED, CUT, IN_MULTI_SELECTION, SELECTED, SHEET_HAS_MULTI_SELECTION } from "./cellFlags";

const BLUE = "bg-blue-200 text-blue-600";
const look = (change: Partial<CellLook>): CellLook => ({
  flags: 0,
  highlight: undefined,
  isModified: false,
  isMergedMain: false,
  ...change,
});

describe("cellAppearance of an ordinary cell", () => {
  it.each([
    ["plain", {}, "", undefined],
    ["modified", { isModified: true }, "bg-yellow-200", undefined],
    ["highlighted over modified", { isModified: true, highlight: BLUE }, BLUE, undefined],
    [
      "multi-selection over highlight",
      { highlight: BLUE, flags: IN_MULTI_SELECTION },
      BLUE,
      "rgba(59, 130, 246, 0.08)",
    ],
    [
      "copied over multi-selection",
      { flags: IN_MULTI_SELECTION | COPIED, isModified: true },
      "bg-yellow-200",
      "rgba(34, 197, 94, 0.1)",
    ],
    ["cut", { flags: CUT }, "", "rgba(239, 68, 68, 0.1)"],
  ])("%s", (_case, change, className, background) => {
    const { className: drawn, style } = cellAppearance(look(change));
    expect(drawn).toBe(className);
    expect(style.backgroundColor).toBe(background);
  });

  it("draws copy marks with a dashed border", () => {
    expect(cellAppearance(look({ flags: COPIED })).style.border).toBe(
      "2px dashed hsl(var(--primary))",
    );
    expect(cellAppearance(look({})).style.border).toBeUndefined();
  });

  it.each([
    ["selected alone", SELECTED, undefined, "inset 0 0 0 2px hsl(var(--primary))"],
    [
      "selected within a multi-selection",
      SELECTED | SHEET_HAS_MULTI_SELECTION,
      undefined,
      undefined,
    ],
    ["highlighted", 0, BLUE, "inset 0 0 0 2px currentColor"],
    ["selected and highlighted", SELECTED, BLUE, "inset 0 0 0 2px hsl(var(--primary))"],
  ])("rings a cell %s", (_case, flags, highlight, ring) => {
    expect(cellAppearance(look({ flags, highlight })).style.boxShadow).toBe(ring);
  });
});

describe("cellAppearance of a merged area's main cell", () => {
  it.each([
    ["highlight first", { highlight: BLUE, flags: SELECTED, isModified: true }, BLUE, undefined],
    ["then selection", { flags: SELECTED, isModified: true }, "bg-accent", undefined],
    ["then the mark", { isModified: true }, "", "#fef08a"],
    ["else white", {}, "bg-white", undefined],
    [
      "whatever the multi-selection or copy",
      { flags: IN_MULTI_SELECTION | COPIED },
      "bg-white",
      undefined,
    ],
  ])("takes its background from the %s", (_case, change, className, background) => {
    const { className: drawn, style } = cellAppearance(look({ ...change, isMergedMain: true }));
    expect(drawn).toBe(className);
    expect(style.backgroundColor).toBe(background);
  });
});
