import { parseTokens, type FormulaNode } from "./parser";
import { tokenize, type GridPoint, type Token } from "./tokenizer";
import type { Content, Value } from "./values";

export type FormulaFunction = (...args: Value[]) => Value;
export type FunctionTable = ReadonlyMap<string, FormulaFunction>;

/** What evaluating a formula needs from the workbook. */
export interface EvaluationContext {
  /** The cell's value through the display rule; nothing for a cell that does not exist. */
  getValue(qualifiedName: string): Value;
  getContent(qualifiedName: string): Content;
  hasSheet(name: string): boolean;
  functions: FunctionTable;
}

/** A formula body read once: its syntax tree (or why it has none) and what it refers to. */
export interface ParsedFormula {
  body: string;
  root: FormulaNode | null;
  syntaxError: Error | null;
  tokens: Token[];
}

export const VOLATILE_FUNCTIONS: ReadonlySet<string> = new Set(["СЛУЧ", "СЛУЧМЕЖДУ", "СЛУЧДР"]);

export function parseFormula(body: string): ParsedFormula {
  const tokens = tokenize(body);
  try {
    return { body, root: parseTokens(tokens), syntaxError: null, tokens };
  } catch (error) {
    return { body, root: null, syntaxError: error as Error, tokens };
  }
}

const COLUMN_LETTERS = Array.from({ length: 26 }, (_, index) => String.fromCharCode(65 + index));

export function pointAddress(row: number, col: number): string {
  return COLUMN_LETTERS[col] + (row + 1);
}

/** Cells a range reads: rows, then columns, from the first corner to the last, never swapped. */
export function rangeAddresses(first: GridPoint, last: GridPoint): string[] {
  const addresses: string[] = [];
  for (let row = first.row; row <= last.row; row++) {
    for (let col = first.col; col <= last.col; col++) addresses.push(pointAddress(row, col));
  }
  return addresses;
}

/**
 * The qualified names of the cells a formula reads, found from its text alone, so that
 * every branch counts whether or not it is taken. References to sheets the workbook does
 * not hold are left out: they make the formula fail rather than link it.
 */
export function precedentsOf(
  formula: ParsedFormula,
  ownSheet: string,
  context: Pick<EvaluationContext, "hasSheet">,
): Set<string> {
  const precedents = new Set<string>();
  for (const token of formula.tokens) {
    if (token.kind !== "reference" && token.kind !== "range") continue;
    const sheet = token.sheet ?? ownSheet;
    if (!context.hasSheet(sheet)) continue;
    const addresses =
      token.kind === "reference" ? [token.address] : rangeAddresses(token.first, token.last);
    for (const address of addresses) precedents.add(`${sheet}!${address}`);
  }
  return precedents;
}

export function callsVolatile(formula: ParsedFormula, functions: FunctionTable): boolean {
  return formula.tokens.some((token) => {
    if (token.kind !== "function") return false;
    const name = token.name.toUpperCase();
    return VOLATILE_FUNCTIONS.has(name) && functions.has(name);
  });
}

export function formulaPrecedents(
  body: string,
  ownSheet: string,
  context: Pick<EvaluationContext, "hasSheet">,
): Set<string> {
  return precedentsOf(parseFormula(body), ownSheet, context);
}

export function callsVolatileFunction(body: string, functions: FunctionTable): boolean {
  return callsVolatile(parseFormula(body), functions);
}
