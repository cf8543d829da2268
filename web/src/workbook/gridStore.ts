import type { CellPosition, MergedRange, SelectionRange, SheetType } from "@/engine";
import { COLS, DEFAULT_COLUMN_WIDTH } from "./gridConstants";
import { affectedCells } from "./affectedCells";
import type { HighlightLookup } from "./highlightLookup";

export type EditSource = "cell" | "formula";

export interface EditingState {
  active: boolean;
  text: string;
  source: EditSource;
  /** Started by typing a character: the arrow keys then commit and move, as in a new entry. */
  byTyping: boolean;
  /** Raised whenever the editor must take the focus and put its caret at `caretAt`. */
  caretRequest: number;
  /** A position in the text, or null for its end. */
  caretAt: number | null;
}

export interface CopiedCell {
  row: number;
  col: number;
  value: string;
  rawValue: string;
}

export interface CopiedCells {
  data: CopiedCell[];
  sourceSheet: SheetType;
  isCut: boolean;
}

export interface GridState {
  activeSheet: SheetType;
  /** One selected cell for both sheets, shown on the active one. */
  selected: CellPosition | null;
  multiSelection: SelectionRange[];
  dragStart: CellPosition | null;
  editing: EditingState;
  highlights: HighlightLookup;
  copied: CopiedCells | null;
  /** "row:col" of every copied cell, for drawing the marks. */
  copiedKeys: ReadonlySet<string>;
  widths: Record<SheetType, number[]>;
  /** The report sheet's share of the width; the calculations sheet has the rest. */
  ratio: number;
  /** Counts the user's edits, to tell whether anything changed since the last save. */
  editCount: number;
  /** The report sheet's merged areas, which the selection steps over as one cell. */
  mergedCells: MergedRange[];
}

export const NO_KEYS: ReadonlySet<string> = new Set();

export const NOT_EDITING: EditingState = {
  active: false,
  text: "",
  source: "cell",
  byTyping: false,
  caretRequest: 0,
  caretAt: null,
};

function initialGridState(): GridState {
  return {
    activeSheet: "report",
    selected: null,
    multiSelection: [],
    dragStart: null,
    editing: NOT_EDITING,
    highlights: new Map(),
    copied: null,
    copiedKeys: NO_KEYS,
    widths: {
      report: Array<number>(COLS).fill(DEFAULT_COLUMN_WIDTH),
      calculations: Array<number>(COLS).fill(DEFAULT_COLUMN_WIDTH),
    },
    ratio: 0.5,
    editCount: 0,
    mergedCells: [],
  };
}

export function copiedKey(row: number, col: number): string {
  return `${row}:${col}`;
}

export function copiedKeysOf(copied: CopiedCells | null): ReadonlySet<string> {
  return copied ? new Set(copied.data.map(({ row, col }) => copiedKey(row, col))) : NO_KEYS;
}

type Listener = () => void;

/**
 * The grid's screen state outside React. Components subscribe to the fields they draw, and each
 * cell to its own changes only, so that typing in one cell does not redraw the sheet.
 */
export class GridStore {
  private state: GridState = initialGridState();
  private readonly listeners = new Map<Listener, ReadonlySet<keyof GridState> | null>();
  private readonly cellListeners = new Map<string, Set<Listener>>();

  /** `fields` limits the calls to changes of those fields; without it, every change calls. */
  subscribe = (listener: Listener, fields?: (keyof GridState)[]): (() => void) => {
    this.listeners.set(listener, fields ? new Set(fields) : null);
    return () => this.listeners.delete(listener);
  };

  /** Calls `listener` whenever the drawing of the cell under `key` (see `cellKey`) may change. */
  subscribeCell = (key: string, listener: Listener): (() => void) => {
    let set = this.cellListeners.get(key);
    if (!set) this.cellListeners.set(key, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) this.cellListeners.delete(key);
    };
  };

  getState = (): GridState => this.state;

  update(change: Partial<GridState>): void {
    const before = this.state;
    this.state = { ...before, ...change };
    const changed = (Object.keys(change) as (keyof GridState)[]).filter(
      (field) => before[field] !== this.state[field],
    );
    if (changed.length === 0) return;
    for (const key of affectedCells(before, this.state)) {
      this.cellListeners.get(key)?.forEach((listener) => listener());
    }
    this.listeners.forEach((fields, listener) => {
      if (!fields || changed.some((field) => fields.has(field))) listener();
    });
  }
}
