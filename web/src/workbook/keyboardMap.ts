/** What a key pressed on a focused sheet (not editing) asks for. */
export type KeyCommand =
  | { kind: "move"; rows: number; cols: number }
  | { kind: "startEditing" }
  | { kind: "clear" }
  | { kind: "clearMultiSelection" }
  | { kind: "selectAll" }
  | { kind: "copy" }
  | { kind: "cut" }
  | { kind: "paste" }
  | { kind: "type"; text: string }
  | { kind: "selectFirstCell" };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

const ARROWS: Record<string, [number, number]> = {
  ArrowUp: [-1, 0],
  ArrowDown: [1, 0],
  ArrowLeft: [0, -1],
  ArrowRight: [0, 1],
};

const CLIPBOARD_KEYS: Record<string, KeyCommand> = {
  a: { kind: "selectAll" },
  c: { kind: "copy" },
  x: { kind: "cut" },
  v: { kind: "paste" },
};

// Keys that select A1 when no cell is selected yet.
const FIRST_CELL_KEYS = new Set(["Enter", "F2", "Delete", "Backspace", ...Object.keys(ARROWS)]);

/**
 * The command of a key, or null when the key is left to the browser. Tab moves along the row,
 * but not past the sheet's edge, so that keyboard users can still leave the grid with it.
 */
export function keyCommand(
  press: KeyPress,
  hasSelectedCell: boolean,
  selectedCol: number,
  lastCol: number,
): KeyCommand | null {
  const command = ctrlKey(press) ? CLIPBOARD_KEYS[press.key] : undefined;
  if (command) return command;
  if (!hasSelectedCell) return FIRST_CELL_KEYS.has(press.key) ? { kind: "selectFirstCell" } : null;
  const arrow = ARROWS[press.key];
  if (arrow) return { kind: "move", rows: arrow[0], cols: arrow[1] };
  switch (press.key) {
    case "Tab":
      if (press.shiftKey) return selectedCol > 0 ? { kind: "move", rows: 0, cols: -1 } : null;
      return selectedCol < lastCol ? { kind: "move", rows: 0, cols: 1 } : null;
    case "Enter":
    case "F2":
      return { kind: "startEditing" };
    case "Delete":
    case "Backspace":
      return { kind: "clear" };
    case "Escape":
      return { kind: "clearMultiSelection" };
  }
  // Counted in code points, so that a character outside the basic plane starts an edit too.
  if ([...press.key].length === 1 && !ctrlKey(press)) {
    return { kind: "type", text: press.key };
  }
  return null;
}

function ctrlKey(press: KeyPress): boolean {
  return press.ctrlKey || press.metaKey;
}
