/** Zero-based corner of a reference; the language only knows columns A-Z and rows 1-150. */
export interface GridPoint {
  row: number;
  col: number;
}

export type Token =
  | { kind: "number"; value: number; at: number }
  | { kind: "text"; value: string; at: number }
  | { kind: "logical"; value: boolean; at: number }
  | { kind: "reference"; sheet: string | null; point: GridPoint; at: number }
  | { kind: "range"; sheet: string | null; first: GridPoint; last: GridPoint; at: number }
  | { kind: "function"; name: string; at: number }
  | { kind: "operator"; text: string; at: number }
  | { kind: "invalid"; message: string; at: number };

export type ReferenceToken = Extract<Token, { kind: "reference" }>;
export type RangeToken = Extract<Token, { kind: "range" }>;

// Longest first, so that "===" is not read as "==" followed by "=".
const OPERATORS = [
  "===",
  "!==",
  ">>>",
  "**",
  "==",
  "!=",
  "<=",
  ">=",
  "<<",
  ">>",
  "||",
  "&&",
  "+",
  "-",
  "*",
  "/",
  "%",
  "<",
  ">",
  "!",
  "~",
  "&",
  "|",
  "^",
  "?",
  ":",
  ",",
  "(",
  ")",
  "[",
  "]",
];

const NUMBER_LITERAL = /(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/y;
const LETTER_OR_MARK = /[\p{L}\p{M}]/u;
const WHITESPACE = /\s/;
const LAST_ROW = 150;

const SIMPLE_ESCAPES: Record<string, string> = {
  n: "\n",
  r: "\r",
  t: "\t",
  b: "\b",
  f: "\f",
  v: "\v",
  "0": "\0",
};

// Formulas are read on every load of a workbook, so the common characters are told apart by
// their codes and only the rest goes to a regular expression.
function isAsciiWordCode(code: number): boolean {
  return (
    (code >= 48 && code <= 57) ||
    (code >= 65 && code <= 90) ||
    (code >= 97 && code <= 122) ||
    code === 95
  );
}

function isWordChar(char: string | undefined): boolean {
  if (char === undefined) return false;
  const code = char.charCodeAt(0);
  return isAsciiWordCode(code) || (code > 127 && LETTER_OR_MARK.test(char));
}

function isWhitespace(char: string): boolean {
  const code = char.charCodeAt(0);
  if (code < 128) return code === 32 || (code >= 9 && code <= 13);
  return WHITESPACE.test(char);
}

function wordEnd(text: string, at: number): number {
  let end = at;
  while (end < text.length && isWordChar(text[end])) end++;
  return end;
}

function isDigit(char: string | undefined): boolean {
  return char !== undefined && char >= "0" && char <= "9";
}

function matchAt(pattern: RegExp, text: string, at: number): string | null {
  pattern.lastIndex = at;
  const match = pattern.exec(text);
  return match ? match[0] : null;
}

/** Reads an address such as B7 when it stands alone as a word (rows 1-150, no leading zeros). */
export function gridPointOf(word: string): GridPoint | null {
  return gridPointIn(word, 0, word.length);
}

/** `gridPointOf` of a part of a text, read in place: formulas hold thousands of addresses. */
export function gridPointIn(text: string, start: number, end: number): GridPoint | null {
  if (end - start < 2 || end - start > 4) return null;
  const col = text.charCodeAt(start) - 65;
  if (col < 0 || col > 25) return null;
  let row = 0;
  for (let index = start + 1; index < end; index++) {
    const digit = text.charCodeAt(index) - 48;
    if (digit < 0 || digit > 9 || (index === start + 1 && digit === 0)) return null;
    row = row * 10 + digit;
  }
  return row <= LAST_ROW ? { row: row - 1, col } : null;
}

/**
 * Splits a formula body into tokens. It never throws: what the language does not allow
 * becomes an "invalid" token (and ends the scan), which the parser reports, while scans
 * that only look for references or function calls can still use the tokens before it.
 */
export function tokenize(body: string): Token[] {
  const tokens: Token[] = [];
  let at = 0;
  while (at < body.length) {
    const char = body[at];
    if (isWhitespace(char)) {
      at++;
      continue;
    }
    const scanned =
      char === '"' || char === "'"
        ? scanText(body, at)
        : isWordChar(char) || (char === "." && isDigit(body[at + 1]))
          ? scanWord(body, at)
          : scanOperator(body, at);
    tokens.push(scanned.token);
    if (scanned.token.kind === "invalid") break;
    at = scanned.end;
  }
  return tokens;
}

interface Scanned {
  token: Token;
  end: number;
}

function invalid(message: string, at: number): Scanned {
  return { token: { kind: "invalid", message, at }, end: at };
}

function scanOperator(body: string, at: number): Scanned {
  const text = OPERATORS.find((operator) => body.startsWith(operator, at));
  if (!text) return invalid(`unexpected character "${body[at]}"`, at);
  return { token: { kind: "operator", text, at }, end: at + text.length };
}

function scanText(body: string, at: number): Scanned {
  const quote = body[at];
  let value = "";
  let index = at + 1;
  while (index < body.length && body[index] !== quote) {
    if (body[index] !== "\\") {
      value += body[index++];
      continue;
    }
    const escape = readEscape(body, index + 1);
    if (escape === null) return invalid(`malformed escape sequence in a text`, index);
    value += escape.value;
    index = escape.end;
  }
  if (index >= body.length) return invalid("a text is not closed by its quote", at);
  return { token: { kind: "text", value, at }, end: index + 1 };
}

function readEscape(body: string, at: number): { value: string; end: number } | null {
  const char = body[at];
  if (char === undefined) return null;
  if (char in SIMPLE_ESCAPES) return { value: SIMPLE_ESCAPES[char], end: at + 1 };
  if (char === "x" || char === "u") {
    const digits = char === "x" ? 2 : 4;
    const hex = body.slice(at + 1, at + 1 + digits);
    if (!new RegExp(`^[0-9A-Fa-f]{${digits}}$`).test(hex)) return null;
    return { value: String.fromCharCode(parseInt(hex, 16)), end: at + 1 + digits };
  }
  return { value: char, end: at + 1 };
}

function scanWord(body: string, at: number): Scanned {
  return scanQualifiedReference(body, at) ?? scanNumberOrName(body, at);
}

function scanQualifiedReference(body: string, at: number): Scanned | null {
  let bang = at;
  while (bang < body.length && isAsciiWordCode(body.charCodeAt(bang))) bang++;
  if (bang === at || body[bang] !== "!") return null;
  const addressStart = bang + 1;
  const addressEnd = wordEnd(body, addressStart);
  const point = gridPointIn(body, addressStart, addressEnd);
  if (point === null) return null;
  return scanReferenceOrRange(body, at, body.slice(at, bang), point, addressEnd);
}

function scanReferenceOrRange(
  body: string,
  at: number,
  sheet: string | null,
  point: GridPoint,
  end: number,
): Scanned {
  const lastEnd = body[end] === ":" ? wordEnd(body, end + 1) : end;
  const last = lastEnd > end ? gridPointIn(body, end + 1, lastEnd) : null;
  if (last === null) return { token: { kind: "reference", sheet, point, at }, end };
  return { token: { kind: "range", sheet, first: point, last, at }, end: lastEnd };
}

function scanNumberOrName(body: string, at: number): Scanned {
  const number = isDigit(body[at]) || body[at] === "." ? matchAt(NUMBER_LITERAL, body, at) : null;
  if (number !== null) {
    const end = at + number.length;
    if (isWordChar(body[end]) || body[end] === ".") return invalid("malformed number", at);
    return { token: { kind: "number", value: Number(number), at }, end };
  }
  const end = wordEnd(body, at);
  if (isFollowedByParenthesis(body, end))
    return { token: { kind: "function", name: body.slice(at, end), at }, end };
  const point = gridPointIn(body, at, end);
  if (point) return scanReferenceOrRange(body, at, null, point, end);
  const word = body.slice(at, end);
  if (word === "true" || word === "false") {
    return { token: { kind: "logical", value: word === "true", at }, end };
  }
  return invalid(`unknown name "${word}"`, at);
}

function isFollowedByParenthesis(body: string, at: number): boolean {
  let index = at;
  while (index < body.length && isWhitespace(body[index])) index++;
  return body[index] === "(";
}
