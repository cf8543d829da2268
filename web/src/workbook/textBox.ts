export interface TextBoxInput {
  isMergedMain: boolean;
  /** The drawn width: the whole area for a merged main cell. */
  width: number;
  columnWidth: number;
  /** The width up to the next column that shows something (see the cell data). */
  availablePx: number;
}

/**
 * The box a cell's text is drawn in: over the empty neighbours to its right when they give it
 * more room than its column, else cut with an ellipsis inside the cell.
 */
export function textBox({ isMergedMain, width, columnWidth, availablePx }: TextBoxInput) {
  if (isMergedMain) return { width: width - 16, overflows: false };
  if (availablePx > columnWidth) return { width: availablePx - 8, overflows: true };
  return { width: columnWidth - 16, overflows: false };
}
