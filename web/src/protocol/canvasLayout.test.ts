import type { ElementLayout, InterfaceElement } from "@/elements/types";
import { canvasHeight, elementBoxStyle } from "./canvasLayout";

const at = (layout?: Partial<ElementLayout>): InterfaceElement => ({
  id: "e",
  type: "text",
  label: "e",
  targetCells: [],
  layout: layout as ElementLayout | undefined,
});

describe("canvas height", () => {
  it.each([
    ["no elements", [], 150],
    ["one low element", [at({ y: 10, height: 80 })], 200],
    ["one element reaching 400", [at({ y: 320, height: 80 })], 430],
    [
      "two elements, the lower counts",
      [at({ y: 0, height: 50 }), at({ y: 300, height: 100 })],
      430,
    ],
    ["three low elements", [at({ y: 0, height: 80 }), at(), at({ y: 100, height: 80 })], 300],
    ["three elements reaching 500", [at({ y: 420, height: 80 }), at(), at()], 580],
    ["missing height counts as 0", [at({ y: 250 })], 280],
    ["missing layouts count as 0", [at(), at()], 200],
    ["negative positions stay at the floor", [at({ y: -500, height: 10 })], 200],
  ])("%s", (_case, elements, height) => {
    expect(canvasHeight(elements)).toBe(height);
  });
});

describe("element box", () => {
  it("places by the layout and stacks by zIndex, 1 when absent or 0", () => {
    const layout = { x: 10, y: 20, width: 300, height: 80, zIndex: 4 };
    expect(elementBoxStyle(layout)).toEqual({
      position: "absolute",
      left: 10,
      top: 20,
      width: 300,
      minHeight: 80,
      zIndex: 4,
    });
    expect(elementBoxStyle({ ...layout, zIndex: 0 }).zIndex).toBe(1);
    expect(elementBoxStyle(undefined)).toMatchObject({
      left: 50,
      top: 50,
      width: 300,
      minHeight: 80,
      zIndex: 1,
    });
  });
});
