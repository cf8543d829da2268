import { useSyncExternalStore } from "react";
import type { MergedRange, SheetType } from "@/engine";
import type { SheetCellData } from "./cellData";
import { GridCell } from "./GridCell";
import type { GridContext } from "./gridContext";
import { DEFAULT_COLUMN_WIDTH, OVERSCAN_COLUMNS, OVERSCAN_ROWS, ROW_HEIGHT } from "./gridConstants";
import type { ScrollPosition } from "./scrollPosition";

export interface MergedAreasProps {
  context: GridContext;
  sheet: SheetType;
  cellData: SheetCellData;
  widths: number[];
  mergedCells: MergedRange[];
  scroll: ScrollPosition;
  /** The visible size of the grid. */
  width: number;
  height: number;
}

const sum = (widths: number[], from: number, to: number) =>
  widths.slice(from, to).reduce((total, width) => total + width, 0);

function areaBox(area: MergedRange, widths: number[]) {
  return {
    left: sum(widths, 0, area.startCol),
    top: area.startRow * ROW_HEIGHT,
    width: sum(widths, area.startCol, area.endCol + 1),
    height: (area.endRow - area.startRow + 1) * ROW_HEIGHT,
  };
}

/**
 * The merged areas near the visible part of the sheet, each drawn as its main cell over the
 * whole area. They are drawn apart from the virtual grid's cells: the grid renders only rows
 * and columns near the view, and an area whose main cell lies outside them would vanish.
 */
export function MergedAreas(props: MergedAreasProps) {
  const { context, sheet, cellData, widths, mergedCells, scroll, width, height } = props;
  const { top, left } = useSyncExternalStore(scroll.subscribe, scroll.get);
  const rowMargin = OVERSCAN_ROWS * ROW_HEIGHT;
  const columnMargin = OVERSCAN_COLUMNS * DEFAULT_COLUMN_WIDTH;
  return mergedCells.map((area) => {
    const box = areaBox(area, widths);
    const near =
      box.top + box.height >= top - rowMargin &&
      box.top <= top + height + rowMargin &&
      box.left + box.width >= left - columnMargin &&
      box.left <= left + width + columnMargin;
    if (!near || box.width === 0) return null;
    const entry = cellData[area.startRow]?.[area.startCol];
    if (!entry) return null;
    return (
      <GridCell
        key={`${area.startRow}:${area.startCol}`}
        context={context}
        sheet={sheet}
        row={area.startRow}
        col={area.startCol}
        {...box}
        columnWidth={widths[area.startCol]}
        displayValue={entry.displayValue}
        isModified={entry.isModified}
        availablePx={entry.availablePx}
        isMergedMain
      />
    );
  });
}
