import { dividerRatio } from "./dividerRatio";

describe("dividerRatio", () => {
  it.each([
    [600, 0.5],
    [400, 0.3],
    [100, 0.2],
    [1150, 0.8],
    [-50, 0.2],
  ])("a pointer at %d over a row from 100 to 1100 gives %s", (x, ratio) => {
    expect(dividerRatio(x, 100, 1000)).toBeCloseTo(ratio);
  });
});
