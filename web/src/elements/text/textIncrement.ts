// The arithmetic of the text field's "+1": which number the text holds, what it becomes, and the
// digits shown while the counter rolls from one to the other.

export const ROLL_MS = 600;
export const FLIGHT_MS = 400;

// The decimal number at the start of the text (leading blanks allowed: "12abc" holds 12), or
// undefined when the text does not start with a finite number.
export function leadingNumber(text: string): number | undefined {
  const number = Number.parseFloat(text);
  return Number.isFinite(number) ? number : undefined;
}

function decimalPlaces(number: number): number | undefined {
  const written = String(number);
  if (written.includes("e")) return undefined;
  return written.split(".")[1]?.length ?? 0;
}

// 0.57 + 1 is 1.5699999999999998 in binary arithmetic; a counter must read 1.57, so the sum keeps
// the decimal places of the number it started from.
export function incremented(text: string): { from: string; to: string } {
  const old = leadingNumber(text) ?? 0;
  const places = decimalPlaces(old);
  const sum = places === undefined ? old + 1 : Number((old + 1).toFixed(places));
  return { from: String(old), to: String(sum) };
}

export function easeOut(progress: number): number {
  return progress * (2 - progress);
}

const isDigit = (character: string) => character >= "0" && character <= "9";

// Positions that agree keep their character; differing digits roll by the eased progress; any
// other position shows the new character at once.
export function rollingDigits(from: string, to: string, eased: number): string[] {
  const width = Math.max(from.length, to.length);
  const oldText = from.padStart(width, "0");
  const newText = to.padStart(width, "0");
  return [...newText].map((next, position) => {
    const previous = oldText[position];
    if (previous === next) return next;
    if (!isDigit(previous) || !isDigit(next)) return next;
    const rolled = Number(previous) + (Number(next) - Number(previous)) * eased;
    return String(Math.round(rolled));
  });
}

// Padding zeros are there only to line the digits up; "09" is shown as 9, "0.5" stays 0.5.
export function shownDigits(digits: string[]): string {
  return digits.join("").replace(/^0+(?=\d)/, "");
}
