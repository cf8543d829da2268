import { readStored } from "../browserStorage";
import type { InterfaceElement } from "../types";

// Only an element with an id has a memory; removing its key is what turns autosave off.
export function textStorageKey(element: InterfaceElement): string | null {
  return element.id ? `text_${element.id}` : null;
}

export function storedText(element: InterfaceElement): string {
  const key = textStorageKey(element);
  return (key && readStored(key)) || "";
}
