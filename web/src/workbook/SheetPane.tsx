import {
  createContext,
  forwardRef,
  memo,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type HTMLAttributes,
  type KeyboardEvent,
} from "react";
import {
  areEqual,
  VariableSizeGrid,
  type GridChildComponentProps,
  type GridOnScrollProps,
} from "react-window";
import { mergedCellInfo, type MergedRange, type SheetType } from "@/engine";
import { SHEET_LETTERS } from "@/engine/addresses";
import { Badge } from "@/ui/badge";
import { cn } from "@/ui/cn";
import type { SheetCellData } from "./cellData";
import { ColumnHeaders } from "./ColumnHeaders";
import { clipboardOfEvent } from "./clipboardOfEvent";
import { activateSheet } from "./commands/activateSheet";
import { copyCells } from "./commands/copyCells";
import { pasteCells } from "./commands/pasteCells";
import { runKeyCommand } from "./commands/runKeyCommand";
import type { GridContext } from "./gridContext";
import { cellId } from "./cellId";
import { GridCell } from "./GridCell";
import {
  COLS,
  DEFAULT_COLUMN_WIDTH,
  HEADER_HEIGHT,
  OVERSCAN_COLUMNS,
  OVERSCAN_ROWS,
  ROW_HEADER_WIDTH,
  ROW_HEIGHT,
  ROWS,
} from "./gridConstants";
import { keyCommand } from "./keyboardMap";
import { gridRows } from "./gridRows";
import { useNearMergedAreas, type MergedAreasProps } from "./MergedAreas";
import { RowHeaders } from "./RowHeaders";
import { createScrollPosition } from "./scrollPosition";
import { selectionOutline } from "./selectionOutline";
import { useElementSize } from "./useElementSize";
import { useGridSelector } from "./useGridSelector";

interface SheetPaneProps {
  context: GridContext;
  sheet: SheetType;
  cellData: SheetCellData;
  /** Merged areas; only the report sheet has them. */
  mergedCells: MergedRange[];
  /** The pane's share of the row's width. */
  share: number;
}

interface SlotData {
  context: GridContext;
  sheet: SheetType;
  cellData: SheetCellData;
  widths: number[];
  mergedCells: MergedRange[];
}

// Reads the cell's entry and hands it on as plain values, so that a new revision redraws only
// the cells whose text or mark changed.
const CellSlot = memo(function CellSlot({
  rowIndex,
  columnIndex,
  style,
  data,
}: GridChildComponentProps<SlotData>) {
  const { context, sheet, cellData, widths, mergedCells } = data;
  // Merged areas are drawn by `useNearMergedAreas`, also when their main cell is not rendered here.
  if (mergedCells.length > 0 && mergedCellInfo(rowIndex, columnIndex, mergedCells).isMerged) {
    return null;
  }
  const entry = cellData[rowIndex][columnIndex];
  return (
    <GridCell
      context={context}
      sheet={sheet}
      row={rowIndex}
      col={columnIndex}
      left={Number(style.left)}
      top={Number(style.top)}
      width={widths[columnIndex]}
      height={ROW_HEIGHT}
      columnWidth={widths[columnIndex]}
      displayValue={entry.displayValue}
      isModified={entry.isModified}
      availablePx={entry.availablePx}
      isMergedMain={false}
    />
  );
}, areEqual);

const PaneContext = createContext<MergedAreasProps | null>(null);

function SelectionOutline({ context, sheet }: { context: GridContext; sheet: SheetType }) {
  const multiSelection = useGridSelector(context.store, (state) =>
    state.activeSheet === sheet ? state.multiSelection : null,
  );
  const widths = useGridSelector(context.store, (state) => state.widths[sheet]);
  const box = multiSelection && selectionOutline(multiSelection, widths);
  if (!box) return null;
  return (
    <div
      aria-hidden
      className="pointer-events-none absolute z-30 border-2 border-solid border-primary"
      style={box}
    />
  );
}

// The grid's content box: the rows of cells, the merged areas and the selection outline that
// scroll with them.
const GridContent = forwardRef<HTMLDivElement, HTMLAttributes<HTMLDivElement>>(
  ({ children, ...props }, ref) => {
    const pane = useContext(PaneContext);
    const mergedMainCells = useNearMergedAreas(pane);
    return (
      <div ref={ref} {...props}>
        {gridRows(children, mergedMainCells)}
        {pane && <SelectionOutline context={pane.context} sheet={pane.sheet} />}
      </div>
    );
  },
);
GridContent.displayName = "GridContent";

function useScrollToSelection(
  context: GridContext,
  sheet: SheetType,
  grid: React.RefObject<VariableSizeGrid | null>,
) {
  useEffect(() => {
    let last = context.store.getState();
    return context.store.subscribe(() => {
      const state = context.store.getState();
      const changed = state.selected !== last.selected || state.activeSheet !== last.activeSheet;
      last = state;
      if (!changed || state.activeSheet !== sheet || !state.selected) return;
      grid.current?.scrollToItem({
        rowIndex: state.selected.row,
        columnIndex: state.selected.col,
        align: "auto",
      });
    });
  }, [context, sheet, grid]);
}

function useColumnRemeasure(widths: number[], grid: React.RefObject<VariableSizeGrid | null>) {
  const previous = useRef(widths);
  useEffect(() => {
    const first = widths.findIndex((width, col) => width !== previous.current[col]);
    previous.current = widths;
    if (first >= 0) grid.current?.resetAfterColumnIndex(first);
  }, [widths, grid]);
}

// The browser sends these events to the page's body when the focused sheet holds no text
// selection, so they are taken there while this sheet has the focus.
function useClipboardEvents(context: GridContext, sheet: SheetType) {
  useEffect(() => {
    const onClipboard = (event: ClipboardEvent) => {
      if (!context.focus.hasPaneFocus(sheet) || context.store.getState().editing.active) return;
      event.preventDefault();
      const clipboard = clipboardOfEvent(event);
      if (event.type === "paste") pasteCells(context, clipboard);
      else copyCells(context, event.type === "cut", clipboard);
    };
    const kinds = ["copy", "cut", "paste"] as const;
    kinds.forEach((kind) => document.addEventListener(kind, onClipboard));
    return () => kinds.forEach((kind) => document.removeEventListener(kind, onClipboard));
  }, [context, sheet]);
}

const CLIPBOARD_KINDS = new Set(["copy", "cut", "paste"]);

const SHEET_NAMES: Record<SheetType, string> = { report: "Отчёт", calculations: "Расчёты" };

export function SheetPane({ context, sheet, cellData, mergedCells, share }: SheetPaneProps) {
  const { store, focus } = context;
  const widths = useGridSelector(store, (state) => state.widths[sheet]);
  const activeCell = useGridSelector(store, (state) =>
    state.activeSheet === sheet && state.selected
      ? cellId(sheet, state.selected.row, state.selected.col)
      : undefined,
  );
  const grid = useRef<VariableSizeGrid>(null);
  const columnHeaders = useRef<HTMLDivElement>(null);
  const rowHeaders = useRef<HTMLDivElement>(null);
  const [body, size] = useElementSize<HTMLDivElement>();
  const [scroll] = useState(createScrollPosition);
  useScrollToSelection(context, sheet, grid);
  useColumnRemeasure(widths, grid);

  const letter = SHEET_LETTERS[sheet];
  const onScroll = ({ scrollLeft, scrollTop }: GridOnScrollProps) => {
    scroll.set(scrollTop, scrollLeft);
    if (columnHeaders.current)
      columnHeaders.current.style.transform = `translateX(${-scrollLeft}px)`;
    if (rowHeaders.current) rowHeaders.current.style.transform = `translateY(${-scrollTop}px)`;
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const state = store.getState();
    if (state.editing.active || event.target !== event.currentTarget) return;
    const command = keyCommand(event, state.selected !== null, state.selected?.col ?? 0, COLS - 1);
    // Copy, cut and paste keys are left to the browser, which answers with the events below.
    if (!command || CLIPBOARD_KINDS.has(command.kind)) return;
    event.preventDefault();
    runKeyCommand(context, command);
  };

  useClipboardEvents(context, sheet);

  // While a formula takes references, clicks on this pane must not make it the active sheet.
  const activate = () => {
    if (!store.getState().editing.active) activateSheet(context, sheet);
  };

  const itemData = useMemo<SlotData>(
    () => ({ context, sheet, cellData, widths, mergedCells }),
    [context, sheet, cellData, widths, mergedCells],
  );
  const pane = useMemo<MergedAreasProps>(
    () => ({ context, sheet, cellData, widths, mergedCells, scroll, ...size }),
    [context, sheet, cellData, widths, mergedCells, scroll, size],
  );
  return (
    <section
      aria-label={`Лист ${letter}`}
      className="flex min-w-0 flex-col overflow-hidden bg-white"
      style={{ flexBasis: `${share * 100}%`, flexGrow: 0, flexShrink: 1 }}
      onMouseDown={activate}
    >
      <div
        ref={(element) => {
          focus.registerPane(sheet, element);
        }}
        role="grid"
        aria-label={`Лист ${letter} — ${SHEET_NAMES[sheet]}`}
        aria-rowcount={ROWS}
        aria-colcount={COLS}
        aria-activedescendant={activeCell}
        tabIndex={0}
        className="flex min-h-0 flex-1 flex-col outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ring"
        onKeyDown={onKeyDown}
        onFocus={(event) => {
          if (event.target === event.currentTarget) activate();
        }}
      >
        <div className="flex flex-shrink-0">
          <div
            className="flex flex-shrink-0 items-center justify-center border-b border-r border-border bg-muted"
            style={{ width: ROW_HEADER_WIDTH, height: HEADER_HEIGHT }}
          >
            <Badge
              className={cn(
                "px-1.5 py-0 text-[10px]",
                sheet === "report" ? "bg-primary/70" : "bg-emerald-500/70 hover:bg-emerald-500/80",
              )}
            >
              {letter}
            </Badge>
          </div>
          <div className="overflow-hidden bg-muted/40">
            <ColumnHeaders ref={columnHeaders} context={context} sheet={sheet} widths={widths} />
          </div>
        </div>
        <div className="flex min-h-0 flex-1">
          <div
            className="flex-shrink-0 overflow-hidden bg-muted/40"
            style={{ width: ROW_HEADER_WIDTH }}
          >
            <RowHeaders ref={rowHeaders} context={context} sheet={sheet} />
          </div>
          <div ref={body} className="min-w-0 flex-1">
            {size.width > 0 && size.height > 0 && (
              <PaneContext.Provider value={pane}>
                <VariableSizeGrid
                  ref={grid}
                  width={size.width}
                  height={size.height}
                  rowCount={ROWS}
                  columnCount={COLS}
                  rowHeight={() => ROW_HEIGHT}
                  estimatedRowHeight={ROW_HEIGHT}
                  estimatedColumnWidth={DEFAULT_COLUMN_WIDTH}
                  columnWidth={(col) => widths[col]}
                  overscanColumnCount={OVERSCAN_COLUMNS}
                  overscanRowCount={OVERSCAN_ROWS}
                  itemData={itemData}
                  innerElementType={GridContent}
                  onScroll={onScroll}
                >
                  {CellSlot}
                </VariableSizeGrid>
              </PaneContext.Provider>
            )}
          </div>
        </div>
      </div>
    </section>
  );
}
