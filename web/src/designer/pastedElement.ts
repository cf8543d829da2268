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

// Pasted elements are named by the time of the paste; two pastes within one millisecond still
// get different ids.
export function pastedElementId(taken: InterfaceElement[], now = Date.now()): string {
  const ids = new Set(taken.map((e) => e.id));
  let id = now;
  while (ids.has(String(id))) id += 1;
  return String(id);
}
