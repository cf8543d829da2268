import { useLayoutEffect, useRef } from "react";

/**
 * A dialog opened from state rather than from a trigger of its own hands the focus to the page's
 * body when it closes, and the keyboard user starts again from the top. This remembers the
 * control that held the focus as the dialog opened and gives the focus back to it; pass the
 * result as the dialog content's `onCloseAutoFocus`.
 */
export function useFocusReturn(open: boolean): (event: Event) => void {
  const opener = useRef<HTMLElement | null>(null);
  // A layout effect runs before the dialog moves the focus into itself.
  useLayoutEffect(() => {
    if (open && document.activeElement instanceof HTMLElement) {
      opener.current = document.activeElement;
    }
  }, [open]);
  return (event) => {
    const target = opener.current;
    if (!target?.isConnected) return;
    event.preventDefault();
    target.focus();
  };
}
