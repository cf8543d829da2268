/**
 * The caret position nearest to a click at `x` (from the text's left edge), given the rendered
 * width of every prefix of the text, prefix 0 (empty) first; the first nearest position wins.
 */
export function nearestCaret(prefixWidths: number[], x: number): number {
  let best = 0;
  for (let position = 1; position < prefixWidths.length; position++) {
    if (Math.abs(prefixWidths[position] - x) < Math.abs(prefixWidths[best] - x)) best = position;
  }
  return best;
}

let measuringContext: CanvasRenderingContext2D | null | undefined;

/** Prefix widths of an input's text, measured in the input's own font. */
function measurePrefixWidths(input: HTMLInputElement): number[] {
  measuringContext ??= document.createElement("canvas").getContext("2d");
  const context = measuringContext;
  const text = input.value;
  if (!context) return [0];
  context.font = getComputedStyle(input).font;
  return Array.from(
    { length: text.length + 1 },
    (_, n) => context.measureText(text.slice(0, n)).width,
  );
}

/** Where the caret goes for a mouse down on an input, by measuring its text. */
export function caretFromClick(input: HTMLInputElement, clientX: number): number {
  const style = getComputedStyle(input);
  const textLeft =
    input.getBoundingClientRect().left +
    parseFloat(style.borderLeftWidth || "0") +
    parseFloat(style.paddingLeft || "0") -
    input.scrollLeft;
  return nearestCaret(measurePrefixWidths(input), clientX - textLeft);
}
