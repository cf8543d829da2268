import { parseFormula, unknownName, type EvaluationContext, type ParsedFormula } from "./formula";
import type { FormulaNode, RangeNode, ReferenceNode } from "./parser";
import type { GridPoint } from "./tokenizer";
import { addValues, isTruthy, leadingNumber, toNumber, toText, type Value } from "./values";

/** A formula that cannot be evaluated although it parses; the workbook shows "#ERROR!". */
export class FormulaEvaluationError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "FormulaEvaluationError";
  }
}

export function evaluateFormula(body: string, sheet: string, context: EvaluationContext): Value {
  return evaluateParsed(parseFormula(body), sheet, context);
}

export function evaluateParsed(
  formula: ParsedFormula,
  sheet: string,
  context: EvaluationContext,
): Value {
  if (!formula.root) throw formula.syntaxError;
  const unknown = unknownName(formula, context);
  if (unknown) throw new FormulaEvaluationError(unknown);
  return EVALUATION.evaluate(formula.root, sheet, context);
}

/** What a formula sees before any evaluation and between them: no sheets, no functions. */
const NO_CONTEXT: EvaluationContext = {
  getValue: () => undefined,
  getContent: () => undefined,
  hasSheet: () => false,
  functions: new Map(),
};

class Evaluation {
  private sheet = "";
  private context = NO_CONTEXT;

  /**
   * Evaluates in the given sheet and context, and gives the previous ones back afterwards: a
   * function may evaluate a formula of its own while this one is under way.
   */
  evaluate(root: FormulaNode, sheet: string, context: EvaluationContext): Value {
    const outerSheet = this.sheet;
    const outerContext = this.context;
    this.sheet = sheet;
    this.context = context;
    try {
      return this.run(root);
    } finally {
      this.sheet = outerSheet;
      this.context = outerContext;
    }
  }

  private run(node: FormulaNode): Value {
    switch (node.type) {
      case "empty":
        return undefined;
      case "literal":
        return node.value;
      case "reference":
        return this.readReference(node);
      case "range":
        return this.readRange(node);
      case "isBlank": {
        const { sheet, point } = node.reference;
        const content = this.context.getContent(this.sheetName(sheet), point.row, point.col);
        return content === undefined || content === "";
      }
      case "call":
        return this.call(node.name, node.args);
      case "list":
        return node.items.map((item) => this.run(item));
      case "unary":
        return unary(node.operator, this.run(node.operand));
      case "conditional":
        return isTruthy(this.run(node.test)) ? this.run(node.consequent) : this.run(node.alternate);
      case "binary":
        return this.binary(node.operator, node.left, node.right);
    }
  }

  private binary(operator: string, leftNode: FormulaNode, rightNode: FormulaNode): Value {
    const left = this.run(leftNode);
    // Only these three look at their left side before deciding whether to evaluate the right.
    if (operator === "||") return isTruthy(left) ? left : this.run(rightNode);
    if (operator === "&&") return isTruthy(left) ? this.run(rightNode) : left;
    const right = this.run(rightNode);
    return operator === "," ? right : binary(operator, left, right);
  }

  private call(name: string, argNodes: FormulaNode[]): Value {
    const fn = this.context.functions.get(name);
    if (!fn) throw new FormulaEvaluationError(`unknown function ${name}`);
    const args = argNodes.map((arg) => this.run(arg));
    return fn(...args);
  }

  private sheetName(sheet: string | null): string {
    const name = sheet ?? this.sheet;
    if (!this.context.hasSheet(name)) throw new FormulaEvaluationError(`Sheet "${name}" not found`);
    return name;
  }

  /** A single reference keeps texts and logical values; anything else reads as 0. */
  private readReference(node: ReferenceNode): Value {
    const value = this.context.getValue(this.sheetName(node.sheet), node.point.row, node.point.col);
    const kind = typeof value;
    return kind === "number" || kind === "string" || kind === "boolean" ? value : 0;
  }

  /** A range reads numbers only, taking the leading number of every other value. */
  private readRange(node: RangeNode): number[] {
    return readRange(this.context, this.sheetName(node.sheet), node.first, node.last);
  }
}

/**
 * One evaluation for all formulas. Besides sparing an object per formula, an instance that
 * lives on keeps its hidden class alive: when the last instance was collected, the collection
 * also discarded the optimized evaluation code, and the next recalculation ran without it.
 */
const EVALUATION = new Evaluation();

/** Reversed corners read nothing; every value becomes its leading number. */
export function readRange(
  context: EvaluationContext,
  sheet: string,
  first: GridPoint,
  last: GridPoint,
): number[] {
  const numbers: number[] = [];
  for (let row = first.row; row <= last.row; row++) {
    for (let col = first.col; col <= last.col; col++) {
      numbers.push(leadingNumber(context.getValue(sheet, row, col)));
    }
  }
  return numbers;
}

function unary(operator: string, value: Value): Value {
  switch (operator) {
    case "-":
      return -toNumber(value);
    case "+":
      return toNumber(value);
    case "!":
      return !isTruthy(value);
    default:
      return ~toNumber(value);
  }
}

function binary(operator: string, left: Value, right: Value): Value {
  switch (operator) {
    case "+":
      return addValues(left, right);
    case "-":
      return toNumber(left) - toNumber(right);
    case "*":
      return toNumber(left) * toNumber(right);
    case "/":
      return toNumber(left) / toNumber(right);
    case "%":
      return toNumber(left) % toNumber(right);
    case "**":
      return toNumber(left) ** toNumber(right);
    case "|":
      return toNumber(left) | toNumber(right);
    case "^":
      return toNumber(left) ^ toNumber(right);
    case "&":
      return toNumber(left) & toNumber(right);
    case "<<":
      return toNumber(left) << toNumber(right);
    case ">>":
      return toNumber(left) >> toNumber(right);
    case ">>>":
      return toNumber(left) >>> toNumber(right);
    case "==":
      return looseEquals(left, right);
    case "!=":
      return !looseEquals(left, right);
    case "===":
      return left === right;
    case "!==":
      return left !== right;
    default:
      return compare(operator, left, right);
  }
}

function looseEquals(left: Value, right: Value): boolean {
  if (left === undefined || right === undefined) return left === right;
  if (Array.isArray(left) && Array.isArray(right)) return left === right;
  if (Array.isArray(left)) return looseEquals(toText(left), right);
  if (Array.isArray(right)) return looseEquals(left, toText(right));
  if (typeof left === typeof right) return left === right;
  return toNumber(left) === toNumber(right);
}

function compare(operator: string, leftValue: Value, rightValue: Value): boolean {
  const left = Array.isArray(leftValue) ? toText(leftValue) : leftValue;
  const right = Array.isArray(rightValue) ? toText(rightValue) : rightValue;
  if (typeof left === "string" && typeof right === "string") {
    return compareOrdered(operator, left, right);
  }
  return compareOrdered(operator, toNumber(left), toNumber(right));
}

function compareOrdered<T extends string | number>(operator: string, left: T, right: T): boolean {
  switch (operator) {
    case "<":
      return left < right;
    case ">":
      return left > right;
    case "<=":
      return left <= right;
    default:
      return left >= right;
  }
}
