let context: CanvasRenderingContext2D | null | undefined;

/**
 * The drawn width of a cell's text, in the grid's font, or Infinity when it cannot be measured.
 * Cells clip only texts that do not fit: a clip per cell would make the browser's every frame
 * slower with the number of cells on screen.
 */
export function cellTextWidth(text: string): number {
  if (context === undefined) {
    context = document.createElement("canvas").getContext?.("2d") ?? null;
    if (context) context.font = `14px ${getComputedStyle(document.body).fontFamily}`;
  }
  return context ? context.measureText(text).width : Number.POSITIVE_INFINITY;
}
