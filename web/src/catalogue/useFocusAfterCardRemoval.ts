import { useCallback, useEffect, useRef } from "react";
import type { Template } from "@/api/templateConversion";

// The card after the removed one in its section, or the one before it; without either, the
// section's own first control (its collapse toggle).
function placeAfterRemoval(card: HTMLElement): HTMLElement | null {
  const section = card.closest("section");
  if (!section) return null;
  const cards = [...section.querySelectorAll<HTMLElement>('[role="article"]')];
  const index = cards.indexOf(card);
  const neighbour = cards[index + 1] ?? cards[index - 1];
  return (
    neighbour?.querySelector<HTMLElement>("a[href]") ??
    section.querySelector<HTMLElement>("button[aria-expanded]")
  );
}

/**
 * A deleted card takes the focused control of its menu with it, and the keyboard user would
 * start again from the top of the page. Called as a deletion starts, with the focus still on
 * the card, this moves the focus to the card's neighbour once the template has left the list.
 */
export function useFocusAfterCardRemoval(templates: readonly Template[]): (id: string) => void {
  const pending = useRef<{ id: string; place: HTMLElement | null } | null>(null);
  useEffect(() => {
    const removal = pending.current;
    if (!removal || templates.some((template) => template.id === removal.id)) return;
    pending.current = null;
    const focusLost = document.activeElement === null || document.activeElement === document.body;
    if (focusLost && removal.place?.isConnected) removal.place.focus();
  }, [templates]);
  return useCallback((id: string) => {
    const focused = document.activeElement;
    const card =
      focused instanceof HTMLElement ? focused.closest<HTMLElement>('[role="article"]') : null;
    pending.current = card ? { id, place: placeAfterRemoval(card) } : null;
  }, []);
}
