import { BUILT_IN_FUNCTIONS } from "./functions";
import { callsVolatileFunction, formulaPrecedents } from "./formula";

const sheets = { hasSheet: (name: string) => name === "L" || name === "R" };
const functions = new Map(BUILT_IN_FUNCTIONS);

describe("formulaPrecedents", () => {
  it.each([
    ["СУММ(L!A1:A3)+B1", ["L!A1", "L!A2", "L!A3", "R!B1"]],
    ["ЕСЛИ(0, A1, B1) + (0 ? C1 : D1)", ["R!A1", "R!B1", "R!C1", "R!D1"]],
    ["A1:B2", ["R!A1", "R!B1", "R!A2", "R!B2"]],
    ["A3:A1 + B1:A1", []],
    ["X!A1 + A1 + A1", ["R!A1"]],
    ["\"B1\" + 'C1' + ЕПУСТО(D1)", ["R!D1"]],
    ["a1 + AA1 + A151", []],
  ])("%s reads %o", (body, expected) => {
    expect([...formulaPrecedents(body, "R", sheets)]).toEqual(expected);
  });
});

describe("callsVolatileFunction", () => {
  it.each([
    ["СЛУЧ()", true],
    ["1 + случмежду(1, 6)", true],
    ["СЛУЧДР (1, 2, 1)", true],
    ['"СЛУЧ()"', false],
    ["СЛУЧ", false],
    ["XСЛУЧ()", false],
    ["СУММ(1)", false],
  ])("%s: %s", (body, expected) => {
    expect(callsVolatileFunction(body, functions)).toBe(expected);
  });
});
