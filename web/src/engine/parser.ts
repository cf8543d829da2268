import type { GridPoint, RangeToken, ReferenceToken, Token } from "./tokenizer";

export type ReferenceNode = { type: "reference"; sheet: string | null; point: GridPoint };

export type RangeNode = { type: "range"; sheet: string | null; first: GridPoint; last: GridPoint };

export type FormulaNode =
  | { type: "empty" }
  | { type: "literal"; value: number | string | boolean }
  | ReferenceNode
  | RangeNode
  | { type: "isBlank"; reference: ReferenceNode }
  | { type: "call"; name: string; args: FormulaNode[] }
  | { type: "list"; items: FormulaNode[] }
  | { type: "unary"; operator: string; operand: FormulaNode }
  | { type: "binary"; operator: string; left: FormulaNode; right: FormulaNode }
  | { type: "conditional"; test: FormulaNode; consequent: FormulaNode; alternate: FormulaNode };

/** A formula that does not follow the language; the workbook shows it as "#ERROR!". */
export class FormulaSyntaxError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "FormulaSyntaxError";
  }
}

/** Binary operators from the loosest to the tightest binding; each level is left-associative. */
const BINARY_LEVELS: readonly string[][] = [
  ["||"],
  ["&&"],
  ["|"],
  ["^"],
  ["&"],
  ["==", "!=", "===", "!=="],
  ["<", ">", "<=", ">="],
  ["<<", ">>", ">>>"],
  ["+", "-"],
  ["*", "/", "%"],
];

const BINARY_LEVEL = new Map(
  BINARY_LEVELS.flatMap((operators, level) => operators.map((operator) => [operator, level])),
);

const UNARY_OPERATORS = new Set(["-", "+", "!", "~"]);

/** The special form that asks about a cell's content rather than its value. */
const IS_BLANK_NAME = "ЕПУСТО";

export function parseTokens(tokens: Token[]): FormulaNode {
  if (tokens.length === 0) return { type: "empty" };
  return PARSER.parse(tokens);
}

class Parser {
  private position = 0;
  private tokens: readonly Token[] = [];

  /** Parsing calls out to nothing, so one parser can serve every formula in turn. */
  parse(tokens: readonly Token[]): FormulaNode {
    this.tokens = tokens;
    this.position = 0;
    try {
      const root = this.parseSequence();
      this.expectEnd();
      return root;
    } finally {
      this.tokens = [];
    }
  }

  private parseSequence(): FormulaNode {
    let node = this.parseConditional();
    while (this.takeOperator(",")) {
      node = { type: "binary", operator: ",", left: node, right: this.parseConditional() };
    }
    return node;
  }

  private expectEnd(): void {
    const token = this.peek();
    if (token) throw this.unexpected(token);
  }

  private parseConditional(): FormulaNode {
    const test = this.parseBinary(0);
    if (!this.takeOperator("?")) return test;
    const consequent = this.parseConditional();
    this.expectOperator(":");
    const alternate = this.parseConditional();
    return { type: "conditional", test, consequent, alternate };
  }

  /** Precedence climbing: one loop per level actually used instead of one call per level. */
  private parseBinary(minimumLevel: number): FormulaNode {
    let node = this.parseExponent();
    for (;;) {
      const operator = this.peekOperator();
      const level = operator === null ? undefined : BINARY_LEVEL.get(operator);
      if (operator === null || level === undefined || level < minimumLevel) return node;
      this.position++;
      node = { type: "binary", operator, left: node, right: this.parseBinary(level + 1) };
    }
  }

  /** `**` binds to the right and refuses a unary operator on its left: -2**2 is ambiguous. */
  private parseExponent(): FormulaNode {
    if (this.peekUnaryOperator()) {
      const unary = this.parseUnary();
      if (this.peekOperator() === "**") {
        throw new FormulaSyntaxError("a unary operator before ** needs parentheses");
      }
      return unary;
    }
    const base = this.parsePrimary();
    if (!this.takeOperator("**")) return base;
    return { type: "binary", operator: "**", left: base, right: this.parseExponent() };
  }

  private parseUnary(): FormulaNode {
    const operator = this.peekUnaryOperator();
    if (!operator) return this.parsePrimary();
    this.position++;
    return { type: "unary", operator, operand: this.parseUnary() };
  }

  private parsePrimary(): FormulaNode {
    const token = this.peek();
    if (!token) throw new FormulaSyntaxError("the formula ends where a value is expected");
    this.position++;
    switch (token.kind) {
      case "number":
      case "text":
      case "logical":
        return { type: "literal", value: token.value };
      case "reference":
        return referenceNode(token);
      case "range":
        return rangeNode(token);
      case "function":
        return this.parseCall(token.name);
      case "operator":
        if (token.text === "(") return this.parseParenthesised();
        if (token.text === "[") return { type: "list", items: this.parseItems("]") };
        throw this.unexpected(token);
      case "invalid":
        throw this.unexpected(token);
    }
  }

  private parseParenthesised(): FormulaNode {
    const inner = this.parseSequence();
    this.expectOperator(")");
    return inner;
  }

  private parseCall(name: string): FormulaNode {
    this.expectOperator("(");
    const blankTest = name === IS_BLANK_NAME ? this.parseIsBlankArgument() : null;
    if (blankTest) return blankTest;
    return { type: "call", name: name.toUpperCase(), args: this.parseItems(")") };
  }

  private parseIsBlankArgument(): FormulaNode | null {
    const argument = this.peek();
    const closing = this.tokens[this.position + 1];
    if (argument?.kind !== "reference" || !isOperator(closing, ")")) return null;
    this.position += 2;
    return { type: "isBlank", reference: referenceNode(argument) };
  }

  /** Comma-separated values up to the closing bracket; an empty list is allowed. */
  private parseItems(closing: string): FormulaNode[] {
    const items: FormulaNode[] = [];
    if (this.takeOperator(closing)) return items;
    do items.push(this.parseConditional());
    while (this.takeOperator(","));
    this.expectOperator(closing);
    return items;
  }

  private peek(): Token | undefined {
    return this.tokens[this.position];
  }

  private peekOperator(): string | null {
    const token = this.peek();
    return token?.kind === "operator" ? token.text : null;
  }

  private peekUnaryOperator(): string | null {
    const operator = this.peekOperator();
    return operator && UNARY_OPERATORS.has(operator) ? operator : null;
  }

  private takeOperator(text: string): boolean {
    if (!isOperator(this.peek(), text)) return false;
    this.position++;
    return true;
  }

  private expectOperator(text: string): void {
    if (this.takeOperator(text)) return;
    const token = this.peek();
    throw token
      ? this.unexpected(token)
      : new FormulaSyntaxError(`"${text}" is missing at the end`);
  }

  private unexpected(token: Token): FormulaSyntaxError {
    if (token.kind === "invalid") {
      return new FormulaSyntaxError(`${token.message} at position ${token.at + 1}`);
    }
    return new FormulaSyntaxError(`unexpected ${describe(token)} at position ${token.at + 1}`);
  }
}

/**
 * One parser for all formulas. Besides sparing an object per formula, a parser that lives on
 * keeps its hidden class alive: when the last instance was collected, the collection also
 * discarded the optimized parsing code, and the next load of a workbook ran without it.
 */
const PARSER = new Parser();

function isOperator(token: Token | undefined, text: string): boolean {
  return token?.kind === "operator" && token.text === text;
}

function referenceNode(token: ReferenceToken): ReferenceNode {
  return { type: "reference", sheet: token.sheet, point: token.point };
}

function rangeNode(token: RangeToken): RangeNode {
  return { type: "range", sheet: token.sheet, first: token.first, last: token.last };
}

function describe(token: Token): string {
  switch (token.kind) {
    case "operator":
      return `"${token.text}"`;
    case "function":
      return `function ${token.name}`;
    default:
      return token.kind;
  }
}
