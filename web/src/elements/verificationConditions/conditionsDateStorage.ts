import { readStored, writeStored } from "../browserStorage";
import type { InterfaceElement } from "../types";

function storageKey(element: InterfaceElement): string | null {
  return element.id ? `verification_conditions_date_${element.id}` : null;
}

export function storedConditionsDay(element: InterfaceElement): string | null {
  const key = storageKey(element);
  return key ? readStored(key, "Failed to get date from localStorage:") : null;
}

export function storeConditionsDay(element: InterfaceElement, day: string): void {
  const key = storageKey(element);
  if (key) writeStored(key, day);
}
