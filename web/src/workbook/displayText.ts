import type { Value } from "@/engine";

/** What a cell shows: nothing for empty, zero, false and NaN values, else the trimmed text. */
export function displayText(value: Value): string {
  if (!value || Number.isNaN(value)) return "";
  return String(value).trim();
}
