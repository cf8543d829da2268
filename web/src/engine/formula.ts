import { GRID_COLS } from "./addresses";
import { parseTokens, type FormulaNode } from "./parser";
import { tokenize, type GridPoint, type RangeToken, type ReferenceToken } from "./tokenizer";
import type { Content, Value } from "./values";

export type FormulaFunction = (...args: Value[]) => Value;
export type FunctionTable = ReadonlyMap<string, FormulaFunction>;

/** What evaluating a formula needs from the workbook. */
export interface EvaluationContext {
  /**
   * The value at a zero-based position of a sheet, through the display rule; nothing for a
   * cell that does not exist. Positions rather than names: ranges read many cells.
   */
  getValue(sheet: string, row: number, col: number): Value;
  getContent(sheet: string, row: number, col: number): Content;
  hasSheet(name: string): boolean;
  functions: FunctionTable;
}

/** A formula body read once: its syntax tree (or why it has none) and what it refers to. */
export interface ParsedFormula {
  body: string;
  root: FormulaNode | null;
  syntaxError: Error | null;
  /**
   * Its references and ranges in the order of the text. Only these of its tokens are kept:
   * a workbook holds the formulas of thousands of cells.
   */
  references: readonly (ReferenceToken | RangeToken)[];
  /** Upper-cased names of the functions it calls, whether or not the table has them. */
  calledFunctions: readonly string[];
  /** The sheets its references and ranges name explicitly. */
  namedSheets: readonly string[];
}

export const VOLATILE_FUNCTIONS: ReadonlySet<string> = new Set(["СЛУЧ", "СЛУЧМЕЖДУ", "СЛУЧДР"]);

export function parseFormula(body: string): ParsedFormula {
  const tokens = tokenize(body);
  let calledFunctions = NO_NAMES;
  let namedSheets = NO_NAMES;
  const references: (ReferenceToken | RangeToken)[] = [];
  for (const token of tokens) {
    if (token.kind === "function") {
      calledFunctions = withName(calledFunctions, token.name.toUpperCase());
    } else if (token.kind === "reference" || token.kind === "range") {
      references.push(token);
      if (token.sheet !== null) namedSheets = withName(namedSheets, token.sheet);
    }
  }
  // Plain literals of one shape: thousands are made on every load.
  try {
    const root = parseTokens(tokens);
    return { body, root, syntaxError: null, references, calledFunctions, namedSheets };
  } catch (error) {
    const syntaxError = error as Error;
    return { body, root: null, syntaxError, references, calledFunctions, namedSheets };
  }
}

// Most formulas call no function and name no sheet, and thousands are read at once: they all
// share one empty list, and the others get short lists rather than sets.
const NO_NAMES: string[] = [];

function withName(list: string[], name: string): string[] {
  if (list.includes(name)) return list;
  if (list === NO_NAMES) return [name];
  list.push(name);
  return list;
}

/**
 * Why a formula that parses is still not one of this workbook's: a function the table does not
 * hold, or a sheet the workbook does not hold. Such a formula fails as a whole, also where that
 * part would never be evaluated, so that a typing error shows at once instead of when a
 * condition changes.
 */
export function unknownName(formula: ParsedFormula, context: EvaluationContext): string | null {
  // Loops rather than callbacks: this runs on every evaluation of every formula.
  for (const fn of formula.calledFunctions) {
    if (!context.functions.has(fn)) return `unknown function ${fn}`;
  }
  for (const sheet of formula.namedSheets) {
    if (!context.hasSheet(sheet)) return `Sheet "${sheet}" not found`;
  }
  return null;
}

const namesBySheet = new Map<string, string[]>();

/**
 * The qualified name of a position, made once and then shared: every lookup by the same
 * string object reuses its hash, which keeps the many lookups of a recalculation cheap.
 */
export function qualifiedName(sheet: string, row: number, col: number): string {
  let names = namesBySheet.get(sheet);
  if (!names) namesBySheet.set(sheet, (names = []));
  return (names[row * GRID_COLS + col] ??= `${sheet}!${String.fromCharCode(65 + col)}${row + 1}`);
}

/** Cells a range reads: rows, then columns, from the first corner to the last, never swapped. */
export function rangeNames(sheet: string, first: GridPoint, last: GridPoint): string[] {
  const names: string[] = [];
  for (let row = first.row; row <= last.row; row++) {
    for (let col = first.col; col <= last.col; col++) names.push(qualifiedName(sheet, row, col));
  }
  return names;
}

/**
 * Visits the cells a formula reads, found from its text alone, so that every branch counts
 * whether or not it is taken; ranges by the range rule. References to sheets the workbook
 * does not hold are left out: they make the formula fail rather than link it.
 */
export function forEachPrecedentArea(
  formula: ParsedFormula,
  ownSheet: string,
  context: Pick<EvaluationContext, "hasSheet">,
  visit: (sheet: string, first: GridPoint, last: GridPoint) => void,
): void {
  for (const token of formula.references) {
    const sheet = token.sheet ?? ownSheet;
    if (!context.hasSheet(sheet)) continue;
    if (token.kind === "reference") visit(sheet, token.point, token.point);
    else visit(sheet, token.first, token.last);
  }
}

export function callsVolatile(formula: ParsedFormula, functions: FunctionTable): boolean {
  for (const name of formula.calledFunctions) {
    if (VOLATILE_FUNCTIONS.has(name) && functions.has(name)) return true;
  }
  return false;
}

export function formulaPrecedents(
  body: string,
  ownSheet: string,
  context: Pick<EvaluationContext, "hasSheet">,
): Set<string> {
  const precedents = new Set<string>();
  forEachPrecedentArea(parseFormula(body), ownSheet, context, (sheet, first, last) => {
    for (const name of rangeNames(sheet, first, last)) precedents.add(name);
  });
  return precedents;
}

export function callsVolatileFunction(body: string, functions: FunctionTable): boolean {
  return callsVolatile(parseFormula(body), functions);
}
