import { keyCommand, type KeyPress } from "./keyboardMap";

const press = (key: string, modifiers: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  ...modifiers,
});

describe("keyCommand with a selected cell in column C", () => {
  it.each([
    ["ArrowUp", {}, { kind: "move", rows: -1, cols: 0 }],
    ["ArrowDown", {}, { kind: "move", rows: 1, cols: 0 }],
    ["ArrowLeft", {}, { kind: "move", rows: 0, cols: -1 }],
    ["ArrowRight", {}, { kind: "move", rows: 0, cols: 1 }],
    ["Tab", {}, { kind: "move", rows: 0, cols: 1 }],
    ["Tab", { shiftKey: true }, { kind: "move", rows: 0, cols: -1 }],
    ["Enter", {}, { kind: "startEditing" }],
    ["F2", {}, { kind: "startEditing" }],
    ["Delete", {}, { kind: "clear" }],
    ["Backspace", {}, { kind: "clear" }],
    ["Escape", {}, { kind: "clearMultiSelection" }],
    ["a", { ctrlKey: true }, { kind: "selectAll" }],
    ["c", { metaKey: true }, { kind: "copy" }],
    ["x", { ctrlKey: true }, { kind: "cut" }],
    ["v", { ctrlKey: true }, { kind: "paste" }],
    ["5", {}, { kind: "type", text: "5" }],
    ["=", {}, { kind: "type", text: "=" }],
    ["ж", {}, { kind: "type", text: "ж" }],
    ["A", { shiftKey: true }, { kind: "type", text: "A" }],
    ["😀", {}, { kind: "type", text: "😀" }],
  ])("%s %o gives %o", (key, modifiers, command) => {
    expect(keyCommand(press(key, modifiers), true, 2, 25)).toEqual(command);
  });

  it.each([
    ["Shift", {}],
    ["Home", {}],
    ["b", { ctrlKey: true }],
    ["C", { ctrlKey: true }],
    ["z", { metaKey: true }],
  ])("leaves %s %o to the browser", (key, modifiers) => {
    expect(keyCommand(press(key, modifiers), true, 2, 25)).toBeNull();
  });
});

describe("keyCommand at the edges and without a selected cell", () => {
  it("lets Tab leave the grid past the sheet's first and last column", () => {
    expect(keyCommand(press("Tab"), true, 25, 25)).toBeNull();
    expect(keyCommand(press("Tab", { shiftKey: true }), true, 0, 25)).toBeNull();
  });

  it.each([
    "Enter",
    "F2",
    "Delete",
    "Backspace",
    "ArrowUp",
    "ArrowDown",
    "ArrowLeft",
    "ArrowRight",
  ])("%s selects A1 when no cell is selected", (key) =>
    expect(keyCommand(press(key), false, 0, 25)).toEqual({ kind: "selectFirstCell" }),
  );

  it.each(["5", "Escape", "Tab"])("%s does nothing when no cell is selected", (key) => {
    expect(keyCommand(press(key), false, 0, 25)).toBeNull();
  });

  it("still selects the whole sheet without a selected cell", () => {
    expect(keyCommand(press("a", { ctrlKey: true }), false, 0, 25)).toEqual({ kind: "selectAll" });
  });
});
