import type { ElementDraft } from "./elementForm";
import type { InterfaceElement } from "@/elements/types";

const PASTE_OFFSET = 20;

// A pasted copy sits 20 pixels right of and below the copied element and writes the same cells.
export function pastedCopy(copied: InterfaceElement): ElementDraft {
  const copy: ElementDraft = { ...copied };
  delete copy.id;
  const layout = copied.layout;
  return {
    ...copy,
    layout: {
      ...layout,
      x: (layout?.x ?? 0) + PASTE_OFFSET,
      y: (layout?.y ?? 0) + PASTE_OFFSET,
      width: layout?.width ?? 300,
      height: layout?.height ?? 80,
      zIndex: layout?.zIndex ?? 1,
    },
  };
}

// Pasted elements are named by the time of the paste. Two pastes within one millisecond, or
// before the first copy has reached the element list, still get different ids: each id comes
// after the one issued before it.
export function pastedElementId(
  taken: InterfaceElement[],
  lastIssued: number,
  now = Date.now(),
): number {
  const ids = new Set(taken.map((e) => e.id));
  let id = Math.max(now, lastIssued + 1);
  while (ids.has(String(id))) id += 1;
  return id;
}
