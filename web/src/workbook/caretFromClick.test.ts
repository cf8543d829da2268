import { nearestCaret } from "./caretFromClick";

describe("nearestCaret", () => {
  const widths = [0, 10, 20, 30];
  it.each([
    [-5, 0],
    [4, 0],
    [5, 0],
    [6, 1],
    [14, 1],
    [26, 3],
    [100, 3],
  ])("a click at %d puts the caret at %d", (x, caret) => {
    expect(nearestCaret(widths, x)).toBe(caret);
  });

  it("puts the caret at 0 in an empty text", () => expect(nearestCaret([0], 50)).toBe(0));
});
