import { convertInput } from "./convertInput";
import { modifiedCells } from "./modifiedCells";
import { toText, type Content, type Value } from "./values";
import { Workbook, type CellMap, type WorkbookData } from "./workbook";

export const RECALC_DEBOUNCE_MS = 100;
export const RECALC_SETTLE_MS = 50;

/** What screens re-render on. */
export interface EngineSnapshot {
  workbook: Workbook | null;
  revision: number;
  isCalculating: boolean;
}

function cellName(sheet: string, row: number, col: number): string {
  return `${sheet}!${String.fromCharCode(65 + col)}${row + 1}`;
}

function isPageVisible(): boolean {
  return document.visibilityState === "visible";
}

/**
 * One screen's workbook with its recalculation timing, outside React so that its timers
 * and counters are plain state; `useSpreadsheetEngine` subscribes a component to it.
 * Operations are arrow functions: screens hand them around detached from the object.
 */
export class SpreadsheetEngine {
  private snapshot: EngineSnapshot = { workbook: null, revision: 0, isCalculating: false };
  private readonly listeners = new Set<() => void>();
  private running = false;
  private debounceTimer: ReturnType<typeof setTimeout> | undefined;
  private settleTimer: ReturnType<typeof setTimeout> | undefined;
  private templateData: WorkbookData = {};
  private lastAppliedData: string | null = null;
  /** Initial data supplied while the page was hidden, applied once it is shown. */
  private waitingData: string | null = null;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): EngineSnapshot => this.snapshot;

  private update(change: Partial<EngineSnapshot>): void {
    this.snapshot = { ...this.snapshot, ...change };
    this.listeners.forEach((listener) => listener());
  }

  private get workbook(): Workbook | null {
    return this.snapshot.workbook;
  }

  /** Creates the workbook once; a second call (a remounted effect) keeps the first. */
  start(sheetNames: string[]): void {
    document.addEventListener("visibilitychange", this.applyWaitingData);
    if (this.workbook) return;
    const workbook = new Workbook();
    for (const name of sheetNames) workbook.addSheet(name);
    this.update({ workbook, revision: this.snapshot.revision + 1 });
  }

  /**
   * The screen is closing: nothing scheduled may run after it. A recalculation that is
   * settling has finished its work, so it settles at once; a screen that is mounted again
   * (as React's strict mode does) then still sees its values counted in the revision.
   */
  stop(): void {
    document.removeEventListener("visibilitychange", this.applyWaitingData);
    clearTimeout(this.debounceTimer);
    clearTimeout(this.settleTimer);
    if (this.running) this.settle();
  }

  updateRevision = (): void => {
    this.update({ revision: this.snapshot.revision + 1 });
  };

  setCellValueWithoutRecalc = (sheet: string, row: number, col: number, value: Content): void => {
    this.workbook?.setCell(cellName(sheet, row, col), convertInput(value));
  };

  setCellValue = (sheet: string, row: number, col: number, value: Content): void => {
    this.setCellValueWithoutRecalc(sheet, row, col, value);
    this.debouncedRecalc();
  };

  getCellValue = (sheet: string, row: number, col: number): Value => {
    return this.workbook ? this.workbook.getValue(cellName(sheet, row, col)) : "";
  };

  getCellRawValue = (sheet: string, row: number, col: number): string => {
    const raw = this.workbook?.findCell(cellName(sheet, row, col))?.raw;
    return raw === undefined || raw === 0 || raw === false ? "" : toText(raw);
  };

  getModifiedCells = (sheet: string): CellMap => {
    return this.workbook?.getSheet(sheet)?.toJSON() ?? {};
  };

  getAllModifiedCells = (): WorkbookData => {
    return modifiedCells(this.workbook?.toJSON() ?? {}, this.templateData);
  };

  setTemplateData = (data: WorkbookData): void => {
    this.templateData = structuredClone(data);
  };

  clearAllData = (): void => {
    this.workbook?.clear();
    this.updateRevision();
  };

  loadData = (data: WorkbookData): void => {
    this.workbook?.fromJSON(data);
    this.recalculate();
  };

  recalculate = (): void => {
    const workbook = this.workbook;
    if (!workbook || this.running) return;
    this.running = true;
    this.update({ isCalculating: true });
    try {
      workbook.recalc();
    } catch (error) {
      console.warn("Ошибка при вычислении:", error);
    }
    this.settleTimer = setTimeout(this.settle, RECALC_SETTLE_MS);
  };

  private settle = (): void => {
    this.running = false;
    this.update({ isCalculating: false, revision: this.snapshot.revision + 1 });
  };

  debouncedRecalc = (): void => {
    if (!this.workbook || this.running) return;
    clearTimeout(this.debounceTimer);
    this.debounceTimer = setTimeout(this.recalculate, RECALC_DEBOUNCE_MS);
  };

  /** The initial data of the screen, as JSON text so that equal data is recognised. */
  supplyInitialData(dataText: string): void {
    const workbook = this.workbook;
    if (!workbook) return;
    if (!isPageVisible()) {
      this.waitingData = dataText;
      return;
    }
    this.waitingData = null;
    const data = JSON.parse(dataText) as WorkbookData;
    if (Object.keys(data).length === 0) {
      this.updateRevision();
      return;
    }
    if (dataText === this.lastAppliedData) return;
    for (const name of Object.keys(data)) {
      // Emptying the cells rather than dropping them keeps the links other sheets hold.
      workbook.getSheet(name)?.cells.forEach((cell) => cell.set(undefined));
    }
    workbook.fromJSON(data);
    this.lastAppliedData = dataText;
    this.recalculate();
  }

  private applyWaitingData = (): void => {
    if (this.waitingData !== null && isPageVisible()) this.supplyInitialData(this.waitingData);
  };
}
