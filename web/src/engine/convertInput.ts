import { isFormula, toNumber, type Content } from "./values";

/**
 * How typed input becomes cell content: numeric texts become numbers, so that " 12 ",
 * "1e3" and "0x1A" compute as numbers, while "1,5" or a text behind a zero-width space
 * stays a text.
 */
export function convertInput(value: Content): Content {
  if (value === "") return undefined;
  if (isFormula(value)) return value;
  const number = toNumber(value);
  return Number.isNaN(number) ? value : number;
}
