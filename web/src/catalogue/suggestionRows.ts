// No row highlighted.
export const NO_ROW = -1;

/** All suggestions for a blank value, else those containing the value, ignoring letter case. */
export function filterSuggestions(suggestions: readonly string[], value: string): string[] {
  if (value.trim() === "") return [...suggestions];
  const needle = value.toLowerCase();
  return suggestions.filter((suggestion) => suggestion.toLowerCase().includes(needle));
}

/** The row an arrow key highlights: round from the last row to the first and back. */
export function moveHighlight(
  current: number,
  rowCount: number,
  key: "ArrowDown" | "ArrowUp",
): number {
  if (key === "ArrowDown") return current === NO_ROW ? 0 : (current + 1) % rowCount;
  return current <= 0 ? rowCount - 1 : current - 1;
}
