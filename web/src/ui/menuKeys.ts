import type { KeyboardEvent } from "react";

type Move = (index: number, count: number) => number;

// `index` is -1 while no entry has the focus.
const MOVES: Record<string, Move> = {
  ArrowDown: (index, count) => (index + 1) % count,
  ArrowUp: (index, count) => (index <= 0 ? count : index) - 1,
  Home: () => 0,
  End: (_, count) => count - 1,
};

/**
 * A menu's entries are walked with the arrow keys, Home and End: screen readers announce a
 * menu, and its users expect those keys to work in it.
 */
export function moveFocusInMenu(event: KeyboardEvent<HTMLElement>): void {
  const move = MOVES[event.key];
  if (!move) return;
  const entries = [...event.currentTarget.querySelectorAll<HTMLElement>('[role="menuitem"]')];
  if (entries.length === 0) return;
  event.preventDefault();
  const focused = entries.indexOf(document.activeElement as HTMLElement);
  entries[move(focused, entries.length)].focus();
}
