import { cellAddress, GRID_COLS } from "./addresses";
import { CycleFinder, orderByPrecedents, readsCycle, type GraphNode } from "./dependencyGraph";
import { DirtyCells, NameQueue, type DirtyNode } from "./dirtyCells";
import { evaluateParsed, readRange } from "./evaluator";
import {
  callsVolatile,
  parseFormula,
  forEachPrecedentArea,
  qualifiedName,
  VOLATILE_FUNCTIONS,
  type EvaluationContext,
  type FormulaFunction,
  type ParsedFormula,
} from "./formula";
import { BUILT_IN_FUNCTIONS } from "./functions";
import { mergeByStamp, RangeLinkIndex, type RangeLink } from "./rangeLinks";
import { gridPointIn, gridPointOf, type GridPoint } from "./tokenizer";
import { displayNumber, isFormula, type Content, type Value } from "./values";

/** Address to content as entered; cells without content are left out. */
export type CellMap = Record<string, Content>;
/** Sheet name to its cell map. */
export type WorkbookData = Record<string, CellMap>;

export const CYCLE_ERROR = "#CYCLE!";
export const FORMULA_ERROR = "#ERROR!";

function splitQualifiedName(qualifiedName: string): [string, string] {
  const bang = qualifiedName.indexOf("!");
  if (bang < 0) return [qualifiedName, ""];
  return [qualifiedName.slice(0, bang), qualifiedName.slice(bang + 1)];
}

const NO_CELLS: readonly Cell[] = [];
const NO_READERS: ReadonlyMap<string, number> = new Map();

let lastLinkStamp = 0;

interface LinkedRange {
  sheet: Sheet;
  link: RangeLink;
}

export class Cell implements GraphNode, DirtyNode {
  readonly sheet: Sheet;
  readonly name: string;
  raw: Content = undefined;
  value: Value = undefined;
  isVolatile = false;
  /** The formula body read once, and the content it was read from. */
  private formula: ParsedFormula | null = null;
  private formulaSource: Content = undefined;
  private readonly fullName: string;
  /** Where the cell lies on the grid; -1 for an address outside it, which nothing can read. */
  private readonly row: number;
  private readonly col: number;
  /**
   * Readers through a single reference, by qualified name, with the stamp of their linking;
   * readers through a range are found in the sheet's range links instead.
   */
  private directReaders: Map<string, number> | null = null;
  private linkedRanges: LinkedRange[] | null = null;
  /** @internal The cells the formula reads, for the searches of every recalculation. */
  precedentNodes: readonly Cell[] = NO_CELLS;
  private precedentNames: Set<string> | null = null;
  /** @internal */
  reachedCycle = false;
  /** @internal The last linking of a formula that read this cell. */
  linkStamp = 0;
  /** @internal */
  isMarkedDirty = false;
  /** @internal Bookkeeping of those searches. */
  orderStamp = 0;
  orderState = 0;
  cycleStamp = 0;
  cycleState = 0;

  constructor(sheet: Sheet, name: string, point: GridPoint | null = gridPointOf(name)) {
    this.sheet = sheet;
    this.name = name;
    this.row = point ? point.row : -1;
    this.col = point ? point.col : -1;
    // The shared name object when there is one, so that name lookups compare by identity.
    this.fullName = point
      ? qualifiedName(sheet.name, point.row, point.col)
      : `${sheet.name}!${name}`;
  }

  get qualifiedName(): string {
    return this.fullName;
  }

  /**
   * The qualified names of the cells the formula reads. Made when first asked for: the
   * recalculation works from the cells themselves, and a range adds a hundred names.
   */
  get precedents(): Set<string> {
    this.precedentNames ??= new Set(this.precedentNodes.map((cell) => cell.qualifiedName));
    return this.precedentNames;
  }

  /** The qualified names of the cells whose formulas read this cell, in linking order. */
  get dependents(): Set<string> {
    const names: string[] = [];
    this.queueDependentNames(names);
    return new Set(names);
  }

  /** @internal Queues the names: marking cells dirty calls this for every cell. */
  queueDependentNames(queue: { push(name: string): void }): void {
    const ranges = this.sheet.rangeLinks.covering(this.row, this.col);
    if (ranges.length > 0) {
      for (const name of mergeByStamp(this.directReaders ?? NO_READERS, ranges)) queue.push(name);
    } else if (this.directReaders) {
      for (const name of this.directReaders.keys()) queue.push(name);
    }
  }

  private get workbook(): Workbook {
    return this.sheet.workbook;
  }

  set(content: Content): void {
    const workbook = this.workbook;
    this.unlinkPrecedents();
    if (this.isVolatile) {
      workbook.removeVolatileCell(this.fullName);
      this.isVolatile = false;
    }
    this.raw = content;
    this.formula = isFormula(content) ? parseFormula(content.slice(1)) : null;
    this.formulaSource = content;
    this.precedentNames = null;
    this.precedentNodes = NO_CELLS;
    if (this.formula) this.linkPrecedents(this.formula);
    workbook.markCellDirty(this);
  }

  private linkPrecedents(formula: ParsedFormula): void {
    const workbook = this.workbook;
    const stamp = ++lastLinkStamp;
    const cells: Cell[] = [];
    forEachPrecedentArea(formula, this.sheet.name, workbook.context, (sheetName, first, last) => {
      const sheet = workbook.getSheet(sheetName)!;
      let count = 0;
      for (let row = first.row; row <= last.row; row++) {
        for (let col = first.col; col <= last.col; col++) {
          const cell = sheet.cellAt(row, col);
          count++;
          // Several references may read the same cell; the stamp keeps it listed once.
          if (cell.linkStamp === stamp) continue;
          cell.linkStamp = stamp;
          cells.push(cell);
        }
      }
      if (count === 1) sheet.cellAt(first.row, first.col).addDirectReader(this.fullName, stamp);
      else if (count > 1) this.linkRange(sheet, { readerName: this.fullName, stamp, first, last });
    });
    this.precedentNodes = cells;
  }

  private linkRange(sheet: Sheet, link: RangeLink): void {
    sheet.rangeLinks.add(link);
    (this.linkedRanges ??= []).push({ sheet, link });
  }

  /**
   * Removes the name from every cell read, not only from those read by a single reference:
   * a cell of a replaced sheet may have left the same name there (see `writeOutRangeLinks`).
   */
  private unlinkPrecedents(): void {
    for (const precedent of this.precedentNodes) precedent.directReaders?.delete(this.fullName);
    if (!this.linkedRanges) return;
    for (const { sheet, link } of this.linkedRanges) sheet.rangeLinks.remove(link);
    this.linkedRanges = null;
  }

  private addDirectReader(name: string, stamp: number): void {
    const readers = (this.directReaders ??= new Map());
    if (!readers.has(name)) readers.set(name, stamp);
  }

  /**
   * @internal The cell's sheet was replaced, so its formula is never entered again and its
   * name stays with the cells it read, as a single link in each: there a cell of the same
   * name that unlinks removes it, as it would from a set of names per cell.
   */
  writeOutRangeLinks(): void {
    for (const { sheet, link } of this.linkedRanges ?? []) {
      sheet.rangeLinks.remove(link);
      for (let row = link.first.row; row <= link.last.row; row++) {
        for (let col = link.first.col; col <= link.last.col; col++) {
          sheet.cellAt(row, col).addReaderInStampOrder(link.readerName, link.stamp);
        }
      }
    }
    this.linkedRanges = null;
  }

  private addReaderInStampOrder(name: string, stamp: number): void {
    this.addDirectReader(name, stamp);
    const sorted = [...this.directReaders!].sort((a, b) => a[1] - b[1]);
    this.directReaders = new Map(sorted);
  }

  evaluate(): Value {
    this.value = this.computeValue();
    return this.value;
  }

  private computeValue(): Value {
    if (!isFormula(this.raw)) return this.raw;
    const formula = this.currentFormula(this.raw);
    this.updateVolatility(formula);
    try {
      return evaluateParsed(formula, this.sheet.name, this.workbook.context);
    } catch (error) {
      console.error(`Error evaluating formula in ${this.fullName}:`, error);
      return FORMULA_ERROR;
    }
  }

  /** The formula read when the content was set, read again only if `raw` was replaced. */
  private currentFormula(raw: string): ParsedFormula {
    return this.formula && raw === this.formulaSource ? this.formula : parseFormula(raw.slice(1));
  }

  checkVolatileFunctions(body: string): void {
    this.updateVolatility(this.formula?.body === body ? this.formula : parseFormula(body));
  }

  private updateVolatility(formula: ParsedFormula): void {
    const volatile = callsVolatile(formula, this.workbook.getFunctions());
    if (volatile === this.isVolatile) return;
    this.isVolatile = volatile;
    if (volatile) this.workbook.addVolatileCell(this.fullName);
    else this.workbook.removeVolatileCell(this.fullName);
  }

  isFunction(token: string): boolean {
    return this.workbook.getFunctions().has(token.toUpperCase());
  }

  /** The numbers a range such as "A1:B3" reads; a malformed range text is an error. */
  expandRange(rangeText: string, sheetName: string = this.sheet.name): number[] {
    const [firstText, lastText, ...rest] = rangeText.split(":");
    const first = gridPointOf(firstText);
    const last = lastText === undefined ? null : gridPointOf(lastText);
    if (!first || !last || rest.length > 0) throw new Error(`"${rangeText}" is not a range`);
    return readRange(this.workbook.context, sheetName, first, last);
  }
}

export class Sheet {
  readonly name: string;
  readonly workbook: Workbook;
  readonly cells = new Map<string, Cell>();
  /** @internal The ranges that formulas read on this sheet. */
  readonly rangeLinks = new RangeLinkIndex();
  /** The cells of the grid by position, for linking formulas without building names. */
  private readonly grid: Cell[] = [];

  constructor(name: string, workbook: Workbook) {
    this.name = name;
    this.workbook = workbook;
  }

  getCell(address: string): Cell {
    let cell = this.cells.get(address);
    if (!cell) {
      const point = gridPointOf(address);
      cell = new Cell(this, address, point);
      this.cells.set(address, cell);
      if (point) this.grid[point.row * GRID_COLS + point.col] = cell;
    }
    return cell;
  }

  /** The cell at a zero-based position of the grid, created if missing. */
  cellAt(row: number, col: number): Cell {
    return this.existingCellAt(row, col) ?? this.getCell(cellAddress(row, col));
  }

  /** The cell of the address that starts at `start` in a text, if it exists; nothing is sliced. */
  findCell(text: string, start: number): Cell | undefined {
    const point = gridPointIn(text, start, text.length);
    return point ? this.existingCellAt(point.row, point.col) : this.cells.get(text.slice(start));
  }

  existingCellAt(row: number, col: number): Cell | undefined {
    return this.grid[row * GRID_COLS + col];
  }

  setCell(address: string, content: Content): void {
    this.getCell(address).set(content);
  }

  getCellValue(address: string): Value {
    return this.cells.get(address)?.value;
  }

  getAllCells(): Map<string, Cell> {
    return this.cells;
  }

  toJSON(): CellMap {
    const map: CellMap = {};
    for (const [address, cell] of this.cells) {
      if (cell.raw !== undefined && cell.raw !== "") map[address] = cell.raw;
    }
    return map;
  }

  fromJSON(map: CellMap): void {
    for (const address of Object.keys(map)) {
      // Stored data may write an empty cell as null.
      this.setCell(address, map[address] ?? undefined);
    }
  }
}

export class Workbook {
  readonly sheets = new Map<string, Sheet>();
  readonly _functions = new Map<string, FormulaFunction>();
  readonly _volatileCells = new Set<string>();
  private readonly dirty = new DirtyCells<Cell>();
  /** The work list of `markDirty`, kept between calls: every edit marks something. */
  private readonly dirtyQueue = new NameQueue();

  /** How formulas of this workbook see its cells. */
  readonly context: EvaluationContext = {
    getValue: (sheet, row, col) =>
      displayNumber(this.sheets.get(sheet)?.existingCellAt(row, col)?.value),
    getContent: (sheet, row, col) => this.sheets.get(sheet)?.existingCellAt(row, col)?.raw,
    hasSheet: (name) => this.sheets.has(name),
    functions: this._functions,
  };

  constructor() {
    for (const [name, fn] of BUILT_IN_FUNCTIONS) this.addFunction(name, fn);
  }

  /** The qualified names of the cells to recompute, in the order they were marked. */
  get _dirty(): Set<string> {
    return this.dirty.names();
  }

  addSheet(name: string): Sheet {
    const replaced = this.sheets.get(name);
    const sheet = new Sheet(name, this);
    this.sheets.set(name, sheet);
    if (replaced) this.relinkReadersOf(replaced);
    return sheet;
  }

  /**
   * Formulas on other sheets still hold the replaced sheet's cells as precedents; entering
   * their content again links them to the cells of the new sheet instead.
   */
  private relinkReadersOf(replaced: Sheet): void {
    const readers = new Set<Cell>();
    this.dirty.holdByName((cell) => cell.sheet === replaced);
    for (const cell of replaced.cells.values()) {
      cell.writeOutRangeLinks();
      for (const name of cell.dependents) {
        const reader = this.findCell(name);
        if (reader && reader.sheet !== replaced) readers.add(reader);
      }
    }
    for (const reader of readers) reader.set(reader.raw);
  }

  getSheet(name: string): Sheet | undefined {
    return this.sheets.get(name);
  }

  /** The cell if it exists, without creating it. */
  findCell(qualifiedName: string): Cell | undefined {
    // Read in place rather than split or kept in a map of every name: reading a name is the
    // commonest thing the workbook does, and a map of thousands of names misses the caches.
    const bang = qualifiedName.indexOf("!");
    return bang < 0
      ? undefined
      : this.sheetBefore(qualifiedName, bang)?.findCell(qualifiedName, bang + 1);
  }

  /** The sheet whose name is the text before `end`. */
  private sheetBefore(text: string, end: number): Sheet | undefined {
    for (const sheet of this.sheets.values()) {
      if (sheet.name.length === end && text.startsWith(sheet.name)) return sheet;
    }
    return undefined;
  }

  getCell(qualifiedName: string): Cell {
    const existing = this.findCell(qualifiedName);
    if (existing) return existing;
    const [sheetName, address] = splitQualifiedName(qualifiedName);
    const sheet = this.sheets.get(sheetName);
    if (!sheet) throw new Error(`Sheet "${sheetName}" not found`);
    return sheet.getCell(address);
  }

  setCell(qualifiedName: string, content: Content): void {
    this.getCell(qualifiedName).set(content);
  }

  markDirty(qualifiedName: string): void {
    this.markFrom(qualifiedName, this.findCell(qualifiedName));
  }

  /** @internal `markDirty` for a cell at hand: every edit marks one, and lookups add up. */
  markCellDirty(cell: Cell): void {
    // A cell of a replaced sheet or of a cleared workbook is no longer the one of its name.
    const current = this.sheets.get(cell.sheet.name) === cell.sheet;
    this.markFrom(cell.qualifiedName, current ? cell : this.findCell(cell.qualifiedName));
  }

  private markFrom(name: string, cell: Cell | undefined): void {
    const work = this.dirtyQueue;
    this.markNamed(name, cell, work);
    this.drainDirty(work);
    for (const volatile of this._volatileCells) this.markOne(volatile, work);
    this.drainDirty(work);
  }

  private drainDirty(work: NameQueue): void {
    for (let name = work.take(); name !== undefined; name = work.take()) this.markOne(name, work);
  }

  private markOne(name: string, work: NameQueue): void {
    this.markNamed(name, this.findCell(name), work);
  }

  private markNamed(name: string, cell: Cell | undefined, work: NameQueue): void {
    if (!cell) this.dirty.addName(name);
    else if (this.dirty.addCell(cell)) cell.queueDependentNames(work);
  }

  topologicalSort(names: Set<string>): string[] {
    const { cells, unknown } = this.orderCells(names);
    return [...unknown, ...cells.map((cell) => cell.qualifiedName)];
  }

  /** Names without a cell read nothing and nothing is linked to them: any place will do. */
  private orderCells(entries: Iterable<Cell | string>): {
    cells: Cell[];
    unknown: string[];
    includes: (node: GraphNode) => boolean;
    hasCycles: boolean;
  } {
    const cells: Cell[] = [];
    const unknown: string[] = [];
    for (const entry of entries) {
      const cell = typeof entry === "string" ? this.findCell(entry) : entry;
      if (cell) cells.push(cell);
      else unknown.push(entry as string);
    }
    const { order, cycleMembers, includes } = orderByPrecedents(cells);
    if (cycleMembers.size > 0) {
      console.warn("Обнаружены циклические зависимости в ячейках:", [...cycleMembers]);
    }
    return { cells: order as Cell[], unknown, includes, hasCycles: cycleMembers.size > 0 };
  }

  detectCycle(qualifiedName: string): boolean {
    return new CycleFinder().reachesCycle(this.getCell(qualifiedName));
  }

  recalc(): void {
    if (this.dirty.size === 0) return;
    const { cells, unknown, includes, hasCycles } = this.orderCells(this.dirty.take());
    for (const name of unknown) this.recomputeUnknown(name);
    // Without a cycle among the cells recomputed, a cell reaches one only through a precedent
    // that does, and the order has answered for those already: no search is needed. Otherwise
    // one finder serves the whole pass, as the graph does not change while values are computed.
    const cycles = hasCycles ? new CycleFinder(includes) : null;
    for (const cell of cells) this.recomputeCell(cell, cycles);
  }

  private recomputeCell(cell: Cell, cycles: CycleFinder | null): void {
    try {
      cell.reachedCycle = cycles ? cycles.reachesCycle(cell) : readsCycle(cell);
      if (cell.reachedCycle) {
        console.error(`Циклическая зависимость обнаружена для ячейки ${cell.qualifiedName}`);
        cell.value = CYCLE_ERROR;
      } else {
        cell.evaluate();
      }
    } catch (error) {
      console.error(`Ошибка при пересчете ячейки ${cell.qualifiedName}:`, error);
      cell.value = FORMULA_ERROR;
    }
  }

  private recomputeUnknown(name: string): void {
    try {
      this.getCell(name).evaluate();
    } catch (error) {
      console.error(`Ошибка при пересчете ячейки ${name}:`, error);
    }
  }

  getValue(qualifiedName: string): Value {
    if (this.dirty.size > 0) this.recalc();
    return displayNumber(this.getCell(qualifiedName).value);
  }

  addVolatileCell(qualifiedName: string): void {
    this._volatileCells.add(qualifiedName);
  }

  removeVolatileCell(qualifiedName: string): void {
    this._volatileCells.delete(qualifiedName);
  }

  getVolatileCells(): Set<string> {
    return new Set(this._volatileCells);
  }

  addFunction(name: string, fn: FormulaFunction): void {
    const key = name.toUpperCase();
    this._functions.set(key, fn);
    if (VOLATILE_FUNCTIONS.has(key)) this.markAllVolatileCellsDirty();
  }

  getFunctions(): Map<string, FormulaFunction> {
    return this._functions;
  }

  markAllVolatileCellsDirty(): void {
    for (const name of [...this._volatileCells]) this.markDirty(name);
  }

  toJSON(): WorkbookData {
    const data: WorkbookData = {};
    for (const [name, sheet] of this.sheets) data[name] = sheet.toJSON();
    return data;
  }

  /**
   * Merges data into the workbook. All named sheets exist before any cell is filled, so a
   * formula that reads a sheet listed after its own is linked to it whatever the key order.
   */
  fromJSON(data: WorkbookData): void {
    for (const name of Object.keys(data)) {
      if (!this.sheets.has(name)) this.addSheet(name);
    }
    for (const [name, map] of Object.entries(data)) this.sheets.get(name)!.fromJSON(map);
  }

  clear(): void {
    this.sheets.clear();
    this.dirty.take();
    this._volatileCells.clear();
  }
}
