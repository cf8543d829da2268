import { forwardRef, type KeyboardEvent, type MouseEvent } from "react";
import { columnLetters, type SheetType } from "@/engine";
import { cn } from "@/ui/cn";
import { resizeColumn } from "./commands/resizeColumn";
import type { GridContext } from "./gridContext";
import { COLS, HEADER_HEIGHT } from "./gridConstants";
import { isHeaderEmphasised, SELECTION_FIELDS } from "./headerEmphasis";
import { useGridSelector } from "./useGridSelector";

interface ColumnHeadersProps {
  context: GridContext;
  sheet: SheetType;
  widths: number[];
}

const KEYBOARD_RESIZE_STEP = 10;

function ColumnHeader({
  context,
  sheet,
  col,
  width,
}: {
  context: GridContext;
  sheet: SheetType;
  col: number;
  width: number;
}) {
  const emphasised = useGridSelector(
    context.store,
    (state) => isHeaderEmphasised(state, sheet, "col", col),
    SELECTION_FIELDS,
  );
  // One handle per sheet is in the tab order, the selected column's, so that Tab does not stop at
  // every column on its way through the page.
  const tabbable = useGridSelector(
    context.store,
    (state) => (state.selected?.col ?? 0) === col,
    SELECTION_FIELDS,
  );
  const letters = columnLetters(col);

  const startResize = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const startX = event.clientX;
    const startWidth = width;
    const onMove = (move: globalThis.MouseEvent) =>
      resizeColumn(context, sheet, col, startWidth + move.clientX - startX);
    const onUp = () => {
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
    };
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
  };

  const resizeByKey = (event: KeyboardEvent) => {
    const step = { ArrowLeft: -KEYBOARD_RESIZE_STEP, ArrowRight: KEYBOARD_RESIZE_STEP }[event.key];
    if (step === undefined) return;
    event.preventDefault();
    event.stopPropagation();
    resizeColumn(context, sheet, col, width + step);
  };

  return (
    <div
      role="columnheader"
      aria-label={letters}
      className={cn(
        "relative flex flex-shrink-0 items-center justify-center border-b border-r border-border text-xs text-muted-foreground",
        emphasised && "bg-primary/15 text-foreground",
      )}
      style={{ width, height: HEADER_HEIGHT }}
    >
      {letters}
      <div
        role="separator"
        aria-orientation="vertical"
        aria-label={`Ширина столбца ${letters}`}
        aria-valuenow={width}
        tabIndex={tabbable ? 0 : -1}
        className="absolute right-0 top-0 h-full w-1 cursor-col-resize hover:bg-primary/40 focus-visible:bg-primary/40 focus-visible:outline-none"
        onMouseDown={startResize}
        onKeyDown={resizeByKey}
      />
    </div>
  );
}

/** The letters A-Z above a sheet, moved with the grid's horizontal scrolling. */
export const ColumnHeaders = forwardRef<HTMLDivElement, ColumnHeadersProps>(
  ({ context, sheet, widths }, ref) => (
    <div ref={ref} role="row" className="flex will-change-transform">
      {Array.from({ length: COLS }, (_, col) => (
        <ColumnHeader key={col} context={context} sheet={sheet} col={col} width={widths[col]} />
      ))}
    </div>
  ),
);
ColumnHeaders.displayName = "ColumnHeaders";
