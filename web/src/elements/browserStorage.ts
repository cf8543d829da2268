// Per-element memory in the browser. A browser without storage, or one that refuses it (private
// mode, a full quota), must never break a field: every failure is logged and counts as nothing.

export function readStored(
  key: string,
  failureLog = "Failed to get from localStorage:",
): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch (error) {
    console.warn(failureLog, error);
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch (error) {
    console.warn("Failed to save to localStorage:", error);
  }
}

export function removeStored(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch (error) {
    console.warn("Failed to remove from localStorage:", error);
  }
}
