import { isModified, templateContentOf } from "./modificationMarks";

describe("isModified", () => {
  it.each([
    [undefined, "", false],
    ["5", "5", false],
    ["5", " 5 ", false],
    ["", "0", false],
    [undefined, "0", false],
    ["0", "", false],
    ["5", "6", true],
    ["5", "", true],
    [undefined, "новое", true],
    ["=A1", "=A1", false],
    ["=A1", "=A2", true],
  ])("template %j and content %j: %s", (template, current, modified) => {
    expect(isModified(template, current)).toBe(modified);
  });
});

describe("templateContentOf", () => {
  it("reads zero and false as empty and keeps other contents as text", () => {
    const content = templateContentOf({ A1: 0, A2: false, A3: true, A4: 12.5, A5: "x" });
    expect(Object.fromEntries(content)).toEqual({
      A1: "",
      A2: "",
      A3: "true",
      A4: "12.5",
      A5: "x",
    });
  });
});
