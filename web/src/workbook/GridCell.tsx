import { memo, type MouseEvent } from "react";
import { cellAddress, type SheetType } from "@/engine";
import { SHEET_LETTERS } from "@/engine/addresses";
import { cn } from "@/ui/cn";
import { CellEditor } from "./CellEditor";
import { cellId } from "./cellId";
import { cellAppearance } from "./cellAppearance";
import { cellFlags, EDITING, SELECTED } from "./cellFlags";
import { cellClick, cellDoubleClick, cellMouseDown, cellMouseEnter } from "./commands/cellMouse";
import type { GridContext } from "./gridContext";
import { highlightKey } from "./highlightLookup";
import { textBox } from "./textBox";
import { useGridSelector } from "./useGridSelector";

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

// Text runs over empty neighbours when they leave it room, else it ends in an ellipsis.
function CellText({ text, width, overflows }: { text: string; width: number; overflows: boolean }) {
  return (
    <span
      className={cn(
        "pointer-events-none absolute left-1 top-1/2 -translate-y-1/2 whitespace-nowrap",
        !overflows && "overflow-hidden text-ellipsis",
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
  const flags = useGridSelector(store, (state) => cellFlags(state, sheet, row, col));
  const highlight = useGridSelector(store, (state) =>
    state.highlights.get(highlightKey(SHEET_LETTERS[sheet], row, col)),
  );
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
        "absolute select-none border-b border-r border-border text-sm",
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
