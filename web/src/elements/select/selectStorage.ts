import { readStored } from "../browserStorage";
import type { InterfaceElement } from "../types";

export function selectStorageKey(element: InterfaceElement): string {
  return `select_${element.id || element.placeholder || "default"}`;
}

function browserHasStorage(): boolean {
  try {
    return typeof window !== "undefined" && Boolean(window.localStorage);
  } catch {
    return false;
  }
}

export function storedChoice(element: InterfaceElement): string {
  if (!browserHasStorage()) return "";
  const storageKey = selectStorageKey(element);
  const value = readStored(storageKey) ?? "";
  console.log("SelectElement getInitialValue:", {
    elementId: element.id,
    storageKey,
    value,
    config: element,
  });
  return value;
}
