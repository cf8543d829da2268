/**
 * Values of the formula language. "Nothing" is `undefined`; lists are arrays.
 * The conversions deliberately follow the JavaScript ones, which the language
 * was shaped after, so the built-in conversions are reused wherever they agree.
 */
export type Value = number | string | boolean | undefined | Value[];

/** What a cell holds as entered. */
export type Content = number | string | boolean | undefined;

export function isFormula(content: Content): content is string {
  return typeof content === "string" && content.startsWith("=");
}

// `Number()` also reads "0X", "0O" and "0B", but texts only know the lower-case prefixes;
// `\s` is the same whitespace set that `Number()` strips.
const UPPER_CASE_RADIX_PREFIX = /^\s*0[XOB]/;

/** Number form. `Number()` strips exactly the whitespace set the language names. */
export function toNumber(value: Value): number {
  if (typeof value === "number") return value;
  if (value === undefined) return NaN;
  if (typeof value === "boolean") return value ? 1 : 0;
  const text = toText(value);
  return UPPER_CASE_RADIX_PREFIX.test(text) ? NaN : Number(text);
}

/** Text form. `String()` of a number is the shortest round-trip decimal. */
export function toText(value: Value): string {
  if (value === undefined) return "";
  if (Array.isArray(value)) return value.map(toText).join(",");
  return String(value);
}

/** `+` joins texts as soon as either side is a text or a list, otherwise it adds. */
export function addValues(left: Value, right: Value): Value {
  const joins =
    typeof left === "string" ||
    typeof right === "string" ||
    Array.isArray(left) ||
    Array.isArray(right);
  return joins ? toText(left) + toText(right) : toNumber(left) + toNumber(right);
}

export function isTruthy(value: Value): boolean {
  return Array.isArray(value) || Boolean(value);
}

/** The number at the start of a value's text form, or 0; how ranges read cells. */
export function leadingNumber(value: Value): number {
  if (typeof value === "number") return value;
  const parsed = parseFloat(toText(value));
  return Number.isNaN(parsed) ? 0 : parsed;
}

const DISPLAY_TOLERANCE = 1e-10;

/** Hides binary rounding noise: 0.1 + 0.2 reads as 0.3, at most ten decimals survive. */
export function displayNumber<T extends Value>(value: T): T | number {
  if (typeof value !== "number" || !Number.isFinite(value)) return value;
  const whole = Math.round(value);
  if (Math.abs(value - whole) < DISPLAY_TOLERANCE) return whole;
  for (let places = 1; places <= 6; places++) {
    const rounded = roundTo(value, places);
    if (Math.abs(rounded - value) < DISPLAY_TOLERANCE) return rounded;
  }
  return roundTo(value, 10);
}

function roundTo(value: number, places: number): number {
  const scale = Math.pow(10, places);
  return Math.round(value * scale) / scale;
}
