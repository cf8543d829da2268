import { useRef } from "react";

// A dialog opened from a button of its own, not from a dialog trigger, has no trigger to give the
// focus back to: without this it falls to the page, and a keyboard user starts over from the top.
// The opener is whatever held the focus as the dialog opened.
export function useFocusReturn() {
  const opener = useRef<HTMLElement | null>(null);
  return {
    onOpenAutoFocus: () => {
      opener.current =
        document.activeElement instanceof HTMLElement ? document.activeElement : null;
    },
    onCloseAutoFocus: (event: Event) => {
      if (!opener.current?.isConnected) return;
      event.preventDefault();
      opener.current.focus();
    },
  };
}
