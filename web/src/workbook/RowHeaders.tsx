import { forwardRef, memo } from "react";
import type { SheetType } from "@/engine";
import { cn } from "@/ui/cn";
import type { GridContext } from "./gridContext";
import { ROW_HEADER_WIDTH, ROW_HEIGHT, ROWS } from "./gridConstants";
import { isHeaderEmphasised, SELECTION_FIELDS } from "./headerEmphasis";
import { useGridSelector } from "./useGridSelector";

interface RowHeadersProps {
  context: GridContext;
  sheet: SheetType;
}

const RowHeader = memo(function RowHeader({
  context,
  sheet,
  row,
}: RowHeadersProps & { row: number }) {
  const emphasised = useGridSelector(
    context.store,
    (state) => isHeaderEmphasised(state, sheet, "row", row),
    SELECTION_FIELDS,
  );
  return (
    <div
      className={cn(
        "flex items-center justify-center border-b border-r border-border text-xs text-muted-foreground",
        emphasised && "bg-primary/15 text-foreground",
      )}
      style={{ width: ROW_HEADER_WIDTH, height: ROW_HEIGHT }}
    >
      {row + 1}
    </div>
  );
});

/**
 * The numbers 1-150 left of a sheet, moved with the grid's vertical scrolling. Screen readers
 * are not given them: every cell's name already says its row, and these stand apart from the
 * grid's rows, which hold only the cells near the view.
 */
export const RowHeaders = memo(
  forwardRef<HTMLDivElement, RowHeadersProps>(({ context, sheet }, ref) => (
    <div ref={ref} aria-hidden className="will-change-transform">
      {Array.from({ length: ROWS }, (_, row) => (
        <RowHeader key={row} context={context} sheet={sheet} row={row} />
      ))}
    </div>
  )),
);
RowHeaders.displayName = "RowHeaders";
