import { convertInput, type Content } from "@/engine";
import { FocusRegistry } from "../focusRegistry";
import type { GridContext } from "../gridContext";
import { GridStore } from "../gridStore";
import { cellClick, cellDoubleClick, cellMouseDown, cellMouseEnter, endDrag } from "./cellMouse";
import { clearCells } from "./clearCells";
import { commitEdit } from "./commitEdit";
import { copyCells } from "./copyCells";
import { moveSelection, stepFrom } from "./moveSelection";
import { pasteCells } from "./pasteCells";
import { selectAll } from "./selectAll";
import { setEditingText } from "./setEditingText";
import { startEditing } from "./startEditing";

// A workbook of plain contents, where a formula's value is its own text.
function fakeContext() {
  const cells = new Map<string, Content>();
  const key = (sheet: string, row: number, col: number) => `${sheet}!${row}:${col}`;
  let clipboardText = "";
  const context: GridContext = {
    store: new GridStore(),
    engine: {
      getCellValue: (sheet, row, col) => cells.get(key(sheet, row, col)),
      getCellRawValue: (sheet, row, col) => String(cells.get(key(sheet, row, col)) ?? ""),
      setCellValueWithoutRecalc: (sheet, row, col, value) => {
        const content = convertInput(value);
        if (content === undefined) cells.delete(key(sheet, row, col));
        else cells.set(key(sheet, row, col), content);
      },
      updateRevision: vi.fn(),
      debouncedRecalc: vi.fn(),
    },
    focus: new FocusRegistry(),
  };
  const systemClipboard = {
    writeText: (text: string) => {
      clipboardText = text;
    },
    readText: () => clipboardText,
  };
  const content = (sheet: string, row: number, col: number) => cells.get(key(sheet, row, col));
  const setClipboard = (text: string) => {
    clipboardText = text;
  };
  return { context, content, clipboard: () => clipboardText, setClipboard, systemClipboard };
}

const LEFT = { button: 0, ctrlKey: false, metaKey: false, shiftKey: false };
const state = (context: GridContext) => context.store.getState();

describe("references by mouse while a formula is edited", () => {
  it.each([
    ["another sheet's cell, qualified", "report", "=A1+L!C3"],
    ["a cell of the edited sheet, unqualified", "calculations", "=A1+C3"],
  ] as const)("%s", (_case, clickedSheet, text) => {
    const { context } = fakeContext();
    cellMouseDown(context, "calculations", 0, 1, LEFT);
    startEditing(context, "cell", { typed: "=A1+" });
    expect(cellMouseDown(context, clickedSheet, 2, 2, LEFT)).toBe(true);
    expect(state(context).editing).toMatchObject({ active: true, text });
    expect(state(context).activeSheet).toBe("calculations");
    expect(state(context).selected).toEqual({ row: 0, col: 1 });
  });

  it("highlights the references, the later one in the next colour", () => {
    const { context } = fakeContext();
    cellMouseDown(context, "calculations", 0, 1, LEFT);
    startEditing(context, "cell", { typed: "=A1+" });
    cellMouseDown(context, "report", 2, 2, LEFT);
    const { highlights } = state(context);
    expect(highlights.get("L2:2")).toBe("bg-blue-200 text-blue-600");
    expect(highlights.get("R0:0")).toBe("bg-green-200 text-green-600");
  });

  it("commits a text that is not a formula and selects the clicked cell", () => {
    const { context, content } = fakeContext();
    cellMouseDown(context, "report", 0, 0, LEFT);
    setEditingText(context, "12", "cell");
    cellMouseDown(context, "report", 4, 1, LEFT);
    expect(content("L", 0, 0)).toBe(12);
    expect(state(context).editing.active).toBe(false);
    expect(state(context).selected).toEqual({ row: 4, col: 1 });
    expect(state(context).editCount).toBe(1);
  });
});

describe("selection by mouse", () => {
  it("drags a range, extends it with Shift and adds cells with Ctrl", () => {
    const { context } = fakeContext();
    cellMouseDown(context, "report", 1, 1, LEFT);
    cellMouseEnter(context, "report", 3, 2);
    endDrag(context);
    cellMouseEnter(context, "report", 9, 9);
    expect(state(context).multiSelection).toEqual([
      { startRow: 1, startCol: 1, endRow: 3, endCol: 2 },
    ]);
    cellClick(context, "report", 0, 0, { ...LEFT, shiftKey: true });
    expect(state(context).multiSelection).toEqual([
      { startRow: 1, startCol: 1, endRow: 0, endCol: 0 },
    ]);
    cellClick(context, "report", 5, 5, { ...LEFT, ctrlKey: true });
    expect(state(context).multiSelection).toHaveLength(2);
    expect(state(context).selected).toEqual({ row: 5, col: 5 });
  });

  // A drag ends with no click on a cell, so the keys that follow need the pane focused already.
  it("gives the pane the keyboard focus when a drag selection starts", () => {
    const { context } = fakeContext();
    const pane = document.createElement("div");
    pane.tabIndex = 0;
    document.body.append(pane);
    context.focus.registerPane("calculations", pane);
    cellMouseDown(context, "calculations", 1, 1, LEFT);
    expect(document.activeElement).toBe(pane);
    pane.remove();
  });

  it("moves the selection inside the sheet and clears the multi-selection", () => {
    const { context } = fakeContext();
    cellMouseDown(context, "report", 0, 25, LEFT);
    selectAll(context);
    moveSelection(context, -1, 1);
    expect(state(context).selected).toEqual({ row: 0, col: 25 });
    expect(state(context).multiSelection).toEqual([]);
  });
});

describe("clipboard and clearing", () => {
  it("copies computed values, marks the cells and pastes them elsewhere", () => {
    const { context, content, clipboard, systemClipboard } = fakeContext();
    const { engine } = context;
    engine.setCellValueWithoutRecalc("R", 0, 0, "3");
    engine.setCellValueWithoutRecalc("R", 0, 1, "x");
    cellMouseDown(context, "calculations", 0, 0, LEFT);
    cellMouseEnter(context, "calculations", 0, 1);
    copyCells(context, false, systemClipboard);
    expect(clipboard()).toBe("3\tx");
    expect([...state(context).copiedKeys]).toEqual(["0:0", "0:1"]);

    // Selected by keyboard, which keeps the marks of a copy (a mouse down would clear them).
    context.store.update({ selected: { row: 149, col: 25 } });
    pasteCells(context, systemClipboard);
    expect(content("R", 149, 25)).toBe(3);
    expect(content("R", 149, 26)).toBeUndefined();
    expect(state(context).copied).not.toBeNull();
  });

  it("empties cut cells at once and drops the marks after the paste", () => {
    const { context, content, systemClipboard } = fakeContext();
    context.engine.setCellValueWithoutRecalc("L", 2, 2, "7");
    cellMouseDown(context, "report", 2, 2, LEFT);
    copyCells(context, true, systemClipboard);
    expect(content("L", 2, 2)).toBeUndefined();
    expect(state(context).copied?.isCut).toBe(true);
    cellMouseDown(context, "report", 5, 0, LEFT);
    // A mouse down clears the marks; a paste after a cut clears them too.
    expect(state(context).copied).toBeNull();
    pasteCells(context, systemClipboard);
    expect(content("L", 5, 0)).toBe(7);
  });

  it("ignores blank clipboard text", () => {
    const { context, content, setClipboard, systemClipboard } = fakeContext();
    setClipboard(" \n ");
    cellMouseDown(context, "report", 0, 0, LEFT);
    pasteCells(context, systemClipboard);
    expect(content("L", 0, 0)).toBeUndefined();
    expect(context.engine.updateRevision).not.toHaveBeenCalled();
  });

  it("clears the whole sheet after select all", () => {
    const { context, content } = fakeContext();
    context.engine.setCellValueWithoutRecalc("R", 149, 25, "1");
    context.engine.setCellValueWithoutRecalc("R", 0, 0, "2");
    cellMouseDown(context, "calculations", 3, 3, LEFT);
    selectAll(context);
    clearCells(context);
    expect(content("R", 149, 25)).toBeUndefined();
    expect(content("R", 0, 0)).toBeUndefined();
    expect(state(context).multiSelection).toEqual([]);
  });
});

describe("editing", () => {
  it("replaces the content when typing starts an edit, and commits it", () => {
    const { context, content } = fakeContext();
    context.engine.setCellValueWithoutRecalc("L", 0, 0, "старое");
    cellMouseDown(context, "report", 0, 0, LEFT);
    startEditing(context, "cell", { typed: "5" });
    expect(state(context).editing.text).toBe("5");
    commitEdit(context);
    expect(content("L", 0, 0)).toBe(5);
    expect(state(context).selected).toEqual({ row: 0, col: 0 });
    expect(context.engine.debouncedRecalc).toHaveBeenCalled();
  });

  it("edits the content as text when started without typing", () => {
    const { context } = fakeContext();
    context.engine.setCellValueWithoutRecalc("L", 0, 0, "=B1*2");
    cellMouseDown(context, "report", 0, 0, LEFT);
    startEditing(context, "cell");
    expect(state(context).editing).toMatchObject({ text: "=B1*2", byTyping: false });
    expect(state(context).highlights.get("L0:1")).toBeDefined();
  });
});

describe("stepFrom over merged areas", () => {
  const area = { from: "B1", to: "D2", value: "", startRow: 0, startCol: 1, endRow: 1, endCol: 3 };
  it.each([
    [
      "into an area from the left, onto its main cell",
      { row: 1, col: 0 },
      0,
      1,
      { row: 0, col: 1 },
    ],
    ["out of an area to the right, from its edge", { row: 0, col: 1 }, 0, 1, { row: 0, col: 4 }],
    ["out of an area downwards", { row: 0, col: 1 }, 1, 0, { row: 2, col: 1 }],
    ["up from below into the area", { row: 2, col: 3 }, -1, 0, { row: 0, col: 1 }],
    [
      "against the sheet's edge, staying on the main cell",
      { row: 0, col: 1 },
      -1,
      0,
      { row: 0, col: 1 },
    ],
    ["elsewhere, one cell", { row: 5, col: 5 }, 1, 0, { row: 6, col: 5 }],
  ])("%s", (_case, from, rows, cols, to) => {
    expect(stepFrom(from, rows, cols, [area])).toEqual(to);
  });
});

describe("double click", () => {
  it("starts an edit, and inside the open editor keeps the text typed so far", () => {
    const { context } = fakeContext();
    context.engine.setCellValueWithoutRecalc("R", 1, 1, "было");
    cellDoubleClick(context, "calculations", 1, 1);
    expect(state(context).editing).toMatchObject({ active: true, text: "было" });
    setEditingText(context, "стало", "cell");
    cellDoubleClick(context, "calculations", 1, 1);
    expect(state(context).editing.text).toBe("стало");
  });
});
