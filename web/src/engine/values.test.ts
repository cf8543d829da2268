import { convertInput } from "./convertInput";
import { modifiedCells } from "./modifiedCells";
import { displayNumber } from "./values";

describe("displayNumber", () => {
  it.each([
    [0.1 + 0.2, 0.3],
    [2.0000000000004, 2],
    [-2.5000000000001, -2.5],
    [1.23456789012, 1.2345678901],
    [0.1234567, 0.1234567],
    [1e-11, 0],
    [123.456, 123.456],
    [1e300, 1e300],
    [Infinity, Infinity],
    [NaN, NaN],
    ["0.30000000000000004", "0.30000000000000004"],
    [true, true],
    [undefined, undefined],
  ])("shows %o as %o", (value, shown) => {
    expect(displayNumber(value)).toEqual(shown);
  });
});

describe("convertInput", () => {
  it.each([
    ["", undefined],
    ["=1,5", "=1,5"],
    ["12", 12],
    [" 12 ", 12],
    ["1e3", 1000],
    ["0x1A", 26],
    ["Infinity", Infinity],
    ["  ", 0],
    [true, 1],
    [false, 0],
    ["1,5", "1,5"],
    ["\u200B12", "\u200B12"],
    ["abc", "abc"],
    [7, 7],
    [undefined, undefined],
  ])("stores %o as %o", (input, stored) => {
    expect(convertInput(input)).toEqual(stored);
  });
});

describe("modifiedCells", () => {
  it("ignores differences of form and reports removed cells with the empty text", () => {
    const template = { L: { A1: 5, A2: "x", A3: 0, A4: " 7 ", A5: 1 } };
    const current = { L: { A1: "5", A3: "", A4: 7, A5: 2, A6: 0, A7: "=A1" }, R: { B1: 1 } };
    expect(modifiedCells(current, template)).toEqual({
      L: { A2: "", A5: 2, A7: "=A1" },
      R: { B1: 1 },
    });
  });

  it("leaves out sheets without differences", () => {
    expect(modifiedCells({ L: { A1: 1 }, R: {} }, { L: { A1: "1" } })).toEqual({});
  });
});
