import { useEffect, useRef, type FocusEvent, type RefObject } from "react";

/**
 * Keeps the keyboard's place when a section swaps its plain cards for full ones: the focused
 * link is remembered by its address and the new card's link takes the focus back.
 */
export function useFocusKeptAcrossRedraw(section: RefObject<HTMLElement | null>, near: boolean) {
  const focusedLink = useRef<string | null>(null);
  useEffect(() => {
    const href = focusedLink.current;
    focusedLink.current = null;
    if (!near || href === null || document.activeElement !== document.body) return;
    section.current?.querySelector<HTMLElement>(`a[href="${CSS.escape(href)}"]`)?.focus();
  }, [near, section]);
  // A link taken away with its plain card loses the focus without a blur, so only a real move
  // of the focus forgets it.
  return {
    onFocus: (event: FocusEvent<HTMLElement>) => {
      if (event.target instanceof HTMLAnchorElement) {
        focusedLink.current = event.target.getAttribute("href");
      }
    },
    onBlur: () => {
      focusedLink.current = null;
    },
  };
}
