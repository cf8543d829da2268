import { DEFAULT_LAYOUT_SETTINGS } from "@/api/templateConversion";
import type { InterfaceElement } from "@/elements/types";
import { canvasHeight, snappedPosition, snappedResize } from "./layoutGeometry";

const snapping = DEFAULT_LAYOUT_SETTINGS;
const free = { ...DEFAULT_LAYOUT_SETTINGS, snapToGrid: false };
const canvas = { width: 1200, height: 800 };
const box = { x: 50, y: 50, width: 300, height: 80 };
const minimum = { width: 120, height: 80 };

const placed = (layout?: Partial<InterfaceElement["layout"]>): InterfaceElement =>
  ({ id: "e", type: "text", label: "", targetCells: [], layout }) as InterfaceElement;

describe("canvasHeight", () => {
  it.each([
    ["no elements", [], 800],
    ["an element at y 700, 80 high", [placed({ y: 700, height: 80 })], 980],
    ["elements high up", [placed({ y: 50, height: 80 })], 800],
    ["a layout without height or position", [placed({ y: 900 }), placed()], 1100],
  ])("%s gives %#", (_, elements, height) => {
    expect(canvasHeight(elements as InterfaceElement[])).toBe(height);
  });
});

describe("snappedPosition", () => {
  it.each([
    ["37 px right of x 50 with snapping", snapping, { x: 87, y: 50 }, { x: 90, y: 50 }],
    [
      "29 px right keeps the box off the grid by its start",
      snapping,
      { x: 79, y: 50 },
      { x: 70, y: 50 },
    ],
    ["37 px right without snapping", free, { x: 87, y: 50 }, { x: 87, y: 50 }],
    ["past the left and top edges", snapping, { x: -70, y: -30 }, { x: 0, y: 0 }],
    ["past the right and bottom edges", snapping, { x: 1150, y: 790 }, { x: 900, y: 720 }],
  ])("%s", (_, settings, reached, expected) => {
    expect(snappedPosition(box, reached, settings, canvas)).toEqual(expected);
  });
});

describe("snappedResize", () => {
  it.each([
    ["to 133 wide with snapping", snapping, { ...box, width: 133 }, { ...box, width: 140 }],
    ["to 133 wide without snapping", free, { ...box, width: 133 }, { ...box, width: 133 }],
    [
      "below the kind's minimum",
      snapping,
      { ...box, width: 60, height: 20 },
      { ...box, width: 120, height: 80 },
    ],
    [
      "from the left edge keeps the right edge",
      snapping,
      { x: 13, y: 50, width: 337, height: 80 },
      { x: 10, y: 50, width: 340, height: 80 },
    ],
    [
      "past the right edge of the canvas",
      snapping,
      { ...box, width: 1400 },
      { ...box, width: 1150 },
    ],
  ])("%s", (_, settings, reached, expected) => {
    expect(snappedResize(box, reached, settings, minimum, canvas)).toEqual(expected);
  });
});
