import { act, render, screen, within } from "@testing-library/react";
import type { MergedRange } from "@/engine";
import { computeSheetCellData } from "./cellData";
import { FocusRegistry } from "./focusRegistry";
import type { GridContext } from "./gridContext";
import { GridStore } from "./gridStore";
import { SheetPane } from "./SheetPane";

// The grid is given ten rows of room, as a browser would measure it.
vi.mock("./useElementSize", () => ({
  useElementSize: () => [() => {}, { width: 600, height: 280 }],
}));

function renderReportPane(mergedCells: MergedRange[]) {
  const engine = {
    getCellValue: (_sheet: string, row: number, col: number) =>
      row === 0 && col === 0 ? "Итог" : undefined,
    getCellRawValue: (_sheet: string, row: number, col: number) =>
      row === 0 && col === 0 ? "Итог" : "",
    setCellValueWithoutRecalc: vi.fn(),
    updateRevision: vi.fn(),
    debouncedRecalc: vi.fn(),
  };
  const context: GridContext = { store: new GridStore(), engine, focus: new FocusRegistry() };
  const widths = context.store.getState().widths.report;
  const cellData = computeSheetCellData("L", widths, engine, null);
  render(
    <SheetPane
      context={context}
      sheet="report"
      cellData={cellData}
      mergedCells={mergedCells}
      share={1}
    />,
  );
  return context;
}

const tallArea: MergedRange = {
  from: "A1",
  to: "A60",
  value: "Итог",
  startRow: 0,
  startCol: 0,
  endRow: 59,
  endCol: 0,
};

describe("SheetPane merged areas", () => {
  it("draws a merged area over its rows when its main cell has scrolled far out of view", () => {
    const context = renderReportPane([tallArea]);
    const grid = screen.getByRole("grid", { name: /^Лист L/ });
    act(() => context.store.update({ activeSheet: "report", selected: { row: 54, col: 1 } }));
    expect(within(grid).queryByRole("gridcell", { name: "A30" })).toBeNull();
    const main = within(grid).getByRole("gridcell", { name: "A1" });
    expect(main).toHaveTextContent("Итог");
    expect(main).toHaveStyle({ top: "0px", height: `${60 * 28}px`, width: "96px" });
  });

  it("draws no covered cell of an area that is in view", () => {
    renderReportPane([{ ...tallArea, to: "C2", endRow: 1, endCol: 2 }]);
    const grid = screen.getByRole("grid", { name: /^Лист L/ });
    expect(within(grid).getAllByRole("gridcell", { name: "A1" })).toHaveLength(1);
    expect(within(grid).getByRole("gridcell", { name: "A1" })).toHaveStyle({
      width: `${3 * 96}px`,
      height: "56px",
    });
    expect(within(grid).queryByRole("gridcell", { name: "B2" })).toBeNull();
    expect(within(grid).getByRole("gridcell", { name: "D2" })).toBeInTheDocument();
  });

  it("puts each cell in the row it stands on, a merged area's main cell in its first row", () => {
    renderReportPane([{ ...tallArea, to: "B2", endRow: 1, endCol: 1 }]);
    const grid = screen.getByRole("grid", { name: /^Лист L/ });
    const cells = within(grid).getAllByRole("gridcell");
    for (const cell of cells) {
      expect(cell.closest('[role="row"]')).toHaveAttribute(
        "aria-rowindex",
        cell.getAttribute("aria-rowindex"),
      );
    }
    const [, firstRow, secondRow] = within(grid).getAllByRole("row");
    const names = (row: HTMLElement) =>
      within(row)
        .getAllByRole("gridcell")
        .slice(0, 2)
        .map((cell) => cell.getAttribute("aria-label"));
    expect(names(firstRow)).toEqual(["A1", "C1"]);
    expect(names(secondRow)).toEqual(["C2", "D2"]);
  });
});
