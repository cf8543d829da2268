export {
  cellAddress,
  columnLetters,
  isCellInRange,
  isCellInRanges,
  makeRange,
  mergedCellInfo,
  normalizeRange,
  parseCellAddress,
  parseRange,
  parseTargetAddress,
  qualifiedCellAddress,
  rangeCells,
} from "./addresses";
export type {
  CellPosition,
  MergedCellInfo,
  MergedRange,
  SelectionRange,
  SheetLetter,
  SheetType,
} from "./addresses";
export { convertInput } from "./convertInput";
export { evaluateFormula } from "./evaluator";
export { callsVolatileFunction, formulaPrecedents } from "./formula";
export type { EvaluationContext, FormulaFunction } from "./formula";
export { extractFormulaReferences, highlightReferences } from "./references";
export type { CellReference, HighlightedCell } from "./references";
export { useSpreadsheetEngine } from "./useSpreadsheetEngine";
export type { EngineSheet, SpreadsheetEngineApi } from "./useSpreadsheetEngine";
export { displayNumber } from "./values";
export type { Content, Value } from "./values";
export { Workbook } from "./workbook";
export type { CellMap, WorkbookData } from "./workbook";
