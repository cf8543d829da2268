import { memo, useMemo, type MouseEvent } from "react";
import { cellAddress, type SheetType } from "@/engine";
import { cn } from "@/ui/cn";
import { cellKey } from "./affectedCells";
import { CellEditor } from "./CellEditor";
import { cellId } from "./cellId";
import { cellAppearance } from "./cellAppearance";
import { cellFlags, EDITING, SELECTED } from "./cellFlags";
import { cellClick, cellDoubleClick, cellMouseDown, cellMouseEnter } from "./commands/cellMouse";
import type { GridContext } from "./gridContext";
import { textBox } from "./textBox";
import { cellTextWidth } from "./textWidth";
import { useCellSelector } from "./useGridSelector";

export interface GridCellProps {
  context: GridContext;
  sheet: SheetType;
  row: number;
  col: number;
  left: number;
  top: number;
  /** The drawn size: a merged area's main cell covers the whole area. */
  width: number;
  height: number;
  columnWidth: number;
  displayValue: string;
  isModified: boolean;
  availablePx: number;
  isMergedMain: boolean;
}

function modifiers(event: MouseEvent) {
  const { button, ctrlKey, metaKey, shiftKey } = event;
  return { button, ctrlKey, metaKey, shiftKey };
}

interface CellTextProps {
  text: string;
  width: number;
  overflows: boolean;
}

// Text runs over empty neighbours when they leave it room, else it ends in an ellipsis. It is
// not positioned itself: each positioned box costs the browser work in every frame.
function CellText({ text, width, overflows }: CellTextProps) {
  const clips = useMemo(() => !overflows && cellTextWidth(text) > width, [text, width, overflows]);
  if (text === "") return null;
  return (
    <span
      className={cn(
        "pointer-events-none ml-1 block flex-shrink-0 whitespace-nowrap",
        clips && "overflow-hidden text-ellipsis",
      )}
      style={{ width }}
    >
      {text}
    </span>
  );
}

export const GridCell = memo(function GridCell(props: GridCellProps) {
  const { context, sheet, row, col, left, top, width, height, columnWidth } = props;
  const { store } = context;
  const key = cellKey(sheet, row, col);
  const flags = useCellSelector(store, key, (state) => cellFlags(state, sheet, row, col));
  const highlight = useCellSelector(store, key, (state) => state.highlights.get(key));
  const { className, style } = cellAppearance({
    flags,
    highlight,
    isModified: props.isModified,
    isMergedMain: props.isMergedMain,
  });
  const isEditing = (flags & EDITING) !== 0;

  return (
    <div
      role="gridcell"
      id={cellId(sheet, row, col)}
      aria-label={cellAddress(row, col)}
      aria-rowindex={row + 1}
      aria-colindex={col + 1}
      aria-selected={(flags & SELECTED) !== 0}
      className={cn(
        // Contained, so that typing in a cell lays out that cell and not every cell of the pane.
        "absolute flex select-none items-center border-b border-r border-border text-sm [contain:layout_size]",
        props.isMergedMain && "z-10",
        isEditing && "z-20",
        className,
      )}
      style={{ left, top, width, height, ...style }}
      onMouseDown={(event) => {
        if (cellMouseDown(context, sheet, row, col, modifiers(event))) event.preventDefault();
      }}
      onMouseEnter={() => cellMouseEnter(context, sheet, row, col)}
      onClick={(event) => cellClick(context, sheet, row, col, modifiers(event))}
      onDoubleClick={() => cellDoubleClick(context, sheet, row, col)}
    >
      {isEditing ? (
        <CellEditor context={context} row={row} col={col} width={columnWidth} />
      ) : (
        <CellText text={props.displayValue} {...textBox(props)} />
      )}
    </div>
  );
});
