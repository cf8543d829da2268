import { useSyncExternalStore, type ReactElement } from "react";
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

const NO_SCROLL = { top: 0, left: 0 };
const noSubscription = () => () => {};
const noScroll = () => NO_SCROLL;

export interface MergedMainCell {
  row: number;
  cell: ReactElement;
}

/**
 * The merged areas near the visible part of the sheet, each drawn as its main cell over the
 * whole area. They are drawn apart from the virtual grid's cells: the grid renders only rows
 * and columns near the view, and an area whose main cell lies outside them would vanish.
 * A pane without merged areas does not follow the scrolling.
 */
export function useNearMergedAreas(props: MergedAreasProps | null): MergedMainCell[] {
  const merged = props !== null && props.mergedCells.length > 0;
  const { top, left } = useSyncExternalStore(
    merged ? props.scroll.subscribe : noSubscription,
    merged ? props.scroll.get : noScroll,
  );
  if (!merged) return [];
  const { context, sheet, cellData, widths, mergedCells, width, height } = props;
  const rowMargin = OVERSCAN_ROWS * ROW_HEIGHT;
  const columnMargin = OVERSCAN_COLUMNS * DEFAULT_COLUMN_WIDTH;
  return mergedCells.flatMap((area) => {
    const box = areaBox(area, widths);
    const near =
      box.top + box.height >= top - rowMargin &&
      box.top <= top + height + rowMargin &&
      box.left + box.width >= left - columnMargin &&
      box.left <= left + width + columnMargin;
    if (!near || box.width === 0) return [];
    const entry = cellData[area.startRow]?.[area.startCol];
    if (!entry) return [];
    const cell = (
      <GridCell
        key={`merged:${area.startRow}:${area.startCol}`}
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
    return [{ row: area.startRow, cell }];
  });
}
