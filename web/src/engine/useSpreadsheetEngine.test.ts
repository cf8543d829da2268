import { act, renderHook } from "@testing-library/react";
import { SpreadsheetEngine } from "./spreadsheetEngine";
import { useSpreadsheetEngine } from "./useSpreadsheetEngine";
import type { WorkbookData } from "./workbook";

const SHEETS = [
  { name: "L", rows: 150, cols: 26 },
  { name: "R", rows: 150, cols: 26 },
];

function renderEngine(initialData?: WorkbookData) {
  return renderHook(
    (props: { initialData?: WorkbookData }) => useSpreadsheetEngine({ sheets: SHEETS, ...props }),
    {
      initialProps: { initialData },
    },
  );
}

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("useSpreadsheetEngine", () => {
  it("creates the workbook with its sheets and counts that as a revision", () => {
    const { result } = renderEngine();
    expect([...result.current.workbook!.sheets.keys()]).toEqual(["L", "R"]);
    // Once for the workbook, once for the empty initial data.
    expect(result.current.revision).toBe(2);
  });

  it("applies initial data, recalculates and bumps the revision after settling", () => {
    const { result } = renderEngine({ L: { A1: 2, A2: "=A1*3" } });
    expect(result.current.isCalculating).toBe(true);
    const revision = result.current.revision;
    expect(result.current.getCellValue("L", 1, 0)).toBe(6);
    advance(49);
    expect(result.current.revision).toBe(revision);
    advance(1);
    expect(result.current.isCalculating).toBe(false);
    expect(result.current.revision).toBe(revision + 1);
  });

  it("reapplies only changed initial data, dropping the named sheets' old cells", () => {
    const { result, rerender } = renderEngine({ L: { A1: 1, A2: 2 } });
    advance(50);
    act(() => result.current.setCellValueWithoutRecalc("R", 0, 0, "=L!A1"));
    const revision = result.current.revision;
    rerender({ initialData: { L: { A1: 1, A2: 2 } } });
    expect(result.current.revision).toBe(revision);
    rerender({ initialData: { L: { A1: 5 } } });
    advance(50);
    expect(result.current.getModifiedCells("L")).toEqual({ A1: 5 });
    expect(result.current.getCellValue("R", 0, 0)).toBe(5);
    expect(result.current.revision).toBe(revision + 1);
  });

  it("debounces recalculation requests to 100 ms after the last", () => {
    const { result } = renderEngine();
    const recalc = vi.spyOn(result.current.workbook!, "recalc");
    act(() => result.current.setCellValue("L", 0, 0, "1"));
    advance(60);
    act(() => result.current.setCellValue("L", 0, 1, "2"));
    advance(99);
    expect(recalc).not.toHaveBeenCalled();
    advance(1);
    expect(recalc).toHaveBeenCalledTimes(1);
    expect(result.current.isCalculating).toBe(true);
  });

  it("ignores requests while settling but never edits", () => {
    const { result } = renderEngine({ L: { A1: 1 } });
    const recalc = vi.spyOn(result.current.workbook!, "recalc");
    act(() => result.current.setCellValue("L", 1, 0, "=A1+1"));
    act(() => result.current.recalculate());
    advance(200);
    expect(recalc).not.toHaveBeenCalled();
    expect(result.current.getCellValue("L", 1, 0)).toBe(2);
  });

  it("logs a failing recalculation and still settles", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { result } = renderEngine();
    advance(50);
    vi.spyOn(result.current.workbook!, "recalc").mockImplementation(() => {
      throw new Error("broken");
    });
    const revision = result.current.revision;
    act(() => result.current.recalculate());
    advance(50);
    expect(warn).toHaveBeenCalledWith("Ошибка при вычислении:", expect.any(Error));
    expect(result.current.revision).toBe(revision + 1);
    expect(result.current.isCalculating).toBe(false);
  });

  it("converts input and reads contents back as text", () => {
    const { result } = renderEngine();
    const enter = (col: number, value: string | boolean) =>
      act(() => result.current.setCellValueWithoutRecalc("L", 0, col, value));
    enter(0, "  ");
    enter(1, "1,5");
    enter(2, true);
    enter(3, "=B1");
    enter(4, "");
    expect(result.current.getModifiedCells("L")).toEqual({ A1: 0, B1: "1,5", C1: 1, D1: "=B1" });
    const raw = [0, 1, 2, 3, 4, 5].map((col) => result.current.getCellRawValue("L", 0, col));
    expect(raw).toEqual(["", "1,5", "1", "=B1", "", ""]);
    expect(result.current.getCellValue("L", 0, 3)).toBe("1,5");
    expect(() => result.current.getCellValue("X", 0, 0)).toThrow('Sheet "X" not found');
    expect(result.current.getCellRawValue("X", 0, 0)).toBe("");
  });

  it("compares with a copy of the template data", () => {
    const { result } = renderEngine();
    const template = { L: { A1: 5, A2: "x" } };
    act(() => {
      result.current.setTemplateData(template);
      result.current.loadData(template);
    });
    template.L.A1 = 6;
    act(() => {
      result.current.setCellValueWithoutRecalc("L", 0, 0, "5");
      result.current.setCellValueWithoutRecalc("L", 1, 0, "");
    });
    expect(result.current.getAllModifiedCells()).toEqual({ L: { A2: "" } });
  });

  it("clears all data and counts a revision", () => {
    const { result } = renderEngine({ L: { A1: 1 } });
    const revision = result.current.revision;
    act(() => result.current.clearAllData());
    expect(result.current.workbook!.sheets.size).toBe(0);
    expect(result.current.revision).toBe(revision + 1);
  });

  it("settles at once when closed while settling, so a remount counts the values", () => {
    const engine = new SpreadsheetEngine();
    engine.start(["L"]);
    engine.supplyInitialData(JSON.stringify({ L: { A1: 1 } }));
    const { revision } = engine.getSnapshot();
    engine.stop();
    engine.start(["L"]);
    expect(engine.getSnapshot()).toMatchObject({ isCalculating: false, revision: revision + 1 });
    expect(vi.getTimerCount()).toBe(0);
    engine.stop();
  });

  it("cancels a pending recalculation when the screen closes", () => {
    const { result, unmount } = renderEngine();
    const recalc = vi.spyOn(result.current.workbook!, "recalc");
    act(() => result.current.debouncedRecalc());
    unmount();
    vi.advanceTimersByTime(500);
    expect(recalc).not.toHaveBeenCalled();
  });

  it("applies data supplied while the page was hidden once it is shown", () => {
    const visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    const { result } = renderEngine({ L: { A1: 3 } });
    expect(result.current.getModifiedCells("L")).toEqual({});
    visibility.mockReturnValue("visible");
    act(() => document.dispatchEvent(new Event("visibilitychange")));
    expect(result.current.getModifiedCells("L")).toEqual({ A1: 3 });
  });
});
