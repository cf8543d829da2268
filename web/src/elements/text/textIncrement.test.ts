import { incremented, leadingNumber, rollingDigits, shownDigits } from "./textIncrement";

describe("the number a text holds", () => {
  it.each([
    ["12abc", 12],
    ["  7", 7],
    ["2.5", 2.5],
    ["-3", -3],
    ["abc", undefined],
    ["", undefined],
    ["Infinity", undefined],
  ])("%j holds %s", (text, number) => {
    expect(leadingNumber(text)).toBe(number);
  });

  it.each([
    ["9", "9", "10"],
    ["", "0", "1"],
    ["abc", "0", "1"],
    ["2.5", "2.5", "3.5"],
    ["0.57", "0.57", "1.57"],
    ["-1", "-1", "0"],
    ["12abc", "12", "13"],
  ])("+1 on %j counts from %s to %s", (text, from, to) => {
    expect(incremented(text)).toEqual({ from, to });
  });
});

describe("rolling digits", () => {
  it("rolls 9 to 10 through padded digits and hides the padding zero", () => {
    expect(shownDigits(rollingDigits("9", "10", 0))).toBe("9");
    expect(rollingDigits("9", "10", 0.5)).toEqual(["1", "5"]);
    expect(shownDigits(rollingDigits("9", "10", 1))).toBe("10");
  });

  it("keeps the decimal point in place and shows new characters where either is no digit", () => {
    expect(rollingDigits("2.5", "3.5", 0.4)).toEqual(["2", ".", "5"]);
    expect(rollingDigits("-1", "0", 0.5)).toEqual(["0", "1"]);
  });

  it("does not strip the zero before a decimal point", () => {
    expect(shownDigits(["0", ".", "5"])).toBe("0.5");
    expect(shownDigits(["0", "0"])).toBe("0");
  });
});
