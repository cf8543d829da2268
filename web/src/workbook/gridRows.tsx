import { Children, isValidElement, type ReactElement, type ReactNode } from "react";
import type { MergedMainCell } from "./MergedAreas";

interface PlacedCell {
  col: number;
  cell: ReactElement;
}

function columnOf(cell: ReactElement): number {
  const props = cell.props as { columnIndex?: number; col?: number };
  return props.columnIndex ?? props.col ?? 0;
}

/**
 * Screen readers find a grid's cells through its rows, so the cells the virtual grid renders
 * are grouped by row, with a merged area's main cell in the row it starts on, in column order.
 * A row draws no box of its own: the cells keep their absolute places in the grid's content
 * box, and the grouping costs the browser no layout. The cells are handed on as they came, so
 * that React skips those whose props did not change.
 */
export function gridRows(cells: ReactNode, mergedMainCells: MergedMainCell[]): ReactElement[] {
  const rows = new Map<number, PlacedCell[]>();
  const rowOf = (row: number) => {
    const found = rows.get(row);
    if (found) return found;
    const made: PlacedCell[] = [];
    rows.set(row, made);
    return made;
  };
  Children.forEach(cells, (cell) => {
    if (!isValidElement<{ rowIndex: number }>(cell)) return;
    rowOf(cell.props.rowIndex).push({ col: columnOf(cell), cell });
  });
  for (const { row, cell } of mergedMainCells) {
    const placed = rowOf(row);
    const col = columnOf(cell);
    const at = placed.findIndex((other) => other.col > col);
    placed.splice(at < 0 ? placed.length : at, 0, { col, cell });
  }
  return [...rows.keys()]
    .sort((a, b) => a - b)
    .map((row) => (
      <div key={row} role="row" aria-rowindex={row + 1} className="contents">
        {rows.get(row)!.map(({ cell }) => cell)}
      </div>
    ));
}
