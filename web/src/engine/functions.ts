import type { FormulaFunction } from "./formula";
import { addValues, isTruthy, toNumber, toText, type Value } from "./values";

export const NOT_A_NUMBER = "#ЗНАЧ!";
export const BAD_NUMBER = "#ЧИСЛО!";

/** A function applied to a value it cannot handle; the formula then shows "#ERROR!". */
export class FunctionArgumentError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "FunctionArgumentError";
  }
}

/** "#ЗНАЧ!" when a value is not of the number kind, "#ЧИСЛО!" when one is not finite. */
function numberCheck(values: Value[]): string | null {
  if (values.some((value) => typeof value !== "number")) return NOT_A_NUMBER;
  if (values.some((value) => !Number.isFinite(value))) return BAD_NUMBER;
  return null;
}

/**
 * The arguments that are numbers, lists contributing their elements (one level deep).
 * Plain loops: ranges hand over long lists on every recalculation.
 */
function forEachNumber(args: Value[], visit: (value: number) => void): void {
  for (const arg of args) {
    if (typeof arg === "number") visit(arg);
    else if (Array.isArray(arg)) {
      for (const item of arg) if (typeof item === "number") visit(item);
    }
  }
}

function numbersAmong(args: Value[]): number[] {
  const numbers: number[] = [];
  forEachNumber(args, (value) => numbers.push(value));
  return numbers;
}

/** Only an omitted argument takes the default, not one that evaluates to nothing. */
function argumentOr(args: Value[], index: number, fallback: number): number {
  return args.length > index ? toNumber(args[index]) : fallback;
}

function scaledRounding(round: (x: number) => number): FormulaFunction {
  return (...args) => {
    const scale = Math.pow(10, argumentOr(args, 1, 0));
    return round(toNumber(args[0]) * scale) / scale;
  };
}

function steppedRounding(round: (x: number) => number, defaultStep?: number): FormulaFunction {
  return (...args) => {
    if (args[1] === 0) return 0;
    const step = defaultStep === undefined ? toNumber(args[1]) : argumentOr(args, 1, defaultStep);
    return round(toNumber(args[0]) / step) * step;
  };
}

function textFunction(transform: (text: string) => string, name: string): FormulaFunction {
  return (value) => {
    if (!isTruthy(value)) return "";
    if (typeof value !== "string") {
      throw new FunctionArgumentError(`${name} needs a text, got ${toText(value)}`);
    }
    return transform(value);
  };
}

function checkedPair(decide: (a: number, b: number) => Value): FormulaFunction {
  return (a, b) => numberCheck([a, b]) ?? decide(a as number, b as number);
}

function randomBetweenDecimals(...args: Value[]): Value {
  const digits = args.length > 2 ? args[2] : 0;
  const problem = numberCheck([args[0], args[1], digits]);
  if (problem) return problem;
  const [low, high] = [args[0] as number, args[1] as number].sort((x, y) => x - y);
  const places = digits as number;
  if (low === high) {
    const scale = Math.pow(10, Math.max(0, Math.floor(places)));
    return Math.round(low * scale) / scale;
  }
  const scale = Math.pow(10, Math.min(15, Math.max(0, Math.floor(places))));
  const drawn = Math.round((Math.random() * (high - low) + low) * scale) / scale;
  return Math.min(high, Math.max(low, drawn));
}

function sum(...args: Value[]): number {
  let total = 0;
  forEachNumber(args, (value) => (total += value));
  return total;
}

function average(...args: Value[]): number {
  const numbers = numbersAmong(args);
  return numbers.length === 0 ? 0 : sum(numbers) / numbers.length;
}

function minimum(...args: Value[]): number {
  const numbers = numbersAmong(args);
  return numbers.length === 0 ? 0 : numbers.reduce((smallest, value) => Math.min(smallest, value));
}

function length(value: Value): Value {
  if (!isTruthy(value)) return 0;
  return typeof value === "string" || Array.isArray(value) ? value.length : undefined;
}

/** The built-in functions in the order the workbook registers them. */
export const BUILT_IN_FUNCTIONS: ReadonlyArray<[string, FormulaFunction]> = [
  ["СЛУЧ", () => Math.random()],
  [
    "СЛУЧМЕЖДУ",
    (a, b) => addValues(Math.floor(Math.random() * (toNumber(b) - toNumber(a) + 1)), a),
  ],
  ["СЛУЧДР", randomBetweenDecimals],
  ["СУММ", sum],
  ["СРЗНАЧ", average],
  ["СЧЁТ", (...args) => numbersAmong(args).length],
  ["МАКС", checkedPair((a, b) => Math.max(a, b))],
  ["МИН", minimum],
  ["ЕСЛИ", (condition, then, otherwise) => (isTruthy(condition) ? then : otherwise)],
  ["И", (...args) => args.every(isTruthy)],
  ["ИЛИ", (...args) => args.some(isTruthy)],
  ["НЕ", (value) => !isTruthy(value)],
  ["СЦЕПИТЬ", (...args) => args.map(toText).join("")],
  ["ДЛСТР", length],
  ["ПРОПИСН", textFunction((text) => text.toUpperCase(), "ПРОПИСН")],
  ["СТРОЧН", textFunction((text) => text.toLowerCase(), "СТРОЧН")],
  ["СЖПРОБЕЛЫ", textFunction((text) => text.trim(), "СЖПРОБЕЛЫ")],
  ["ОКРУГЛ", scaledRounding(Math.round)],
  ["ОКРУГЛВВЕРХ", scaledRounding(Math.ceil)],
  ["ОКРУГЛВНИЗ", scaledRounding(Math.floor)],
  ["ОКРВВЕРХ", steppedRounding(Math.ceil, 1)],
  ["ОКРВНИЗ", steppedRounding(Math.floor, 1)],
  ["ЦЕЛОЕ", (value) => Math.floor(toNumber(value))],
  ["ОТБР", scaledRounding(Math.trunc)],
  ["ОКРУГЛТ", steppedRounding(Math.round)],
  [
    "КОРЕНЬ",
    (value) => {
      if (typeof value !== "number") return NOT_A_NUMBER;
      return Number.isFinite(value) && value >= 0 ? Math.sqrt(value) : BAD_NUMBER;
    },
  ],
  [
    "СТЕПЕНЬ",
    checkedPair((base, exponent) => {
      const power = Math.pow(base, exponent);
      return Number.isFinite(power) ? power : BAD_NUMBER;
    }),
  ],
  ["БОЛЬШЕ", checkedPair((a, b) => a > b)],
  ["МЕНЬШЕ", checkedPair((a, b) => a < b)],
  ["ЕПУСТО", (value) => value === undefined || value === ""],
  ["ABS", (value) => numberCheck([value]) ?? Math.abs(value as number)],
];
