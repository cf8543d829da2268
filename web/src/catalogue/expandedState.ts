import { UNGROUPED } from "./groupKey";

// Which catalogue sections are expanded, by section key; a key without an entry is expanded.
export type ExpandedState = Readonly<Record<string, boolean>>;

export const EXPANDED_STATE_KEY = "template-groups-expanded-state";

function isExpandedState(value: unknown): value is ExpandedState {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  return Object.values(value).every((flag) => typeof flag === "boolean");
}

export function loadExpandedState(): ExpandedState {
  try {
    const text = localStorage.getItem(EXPANDED_STATE_KEY);
    if (text === null) return {};
    const value: unknown = JSON.parse(text);
    if (!isExpandedState(value)) throw new Error(`not a map of sections to flags: ${text}`);
    return value;
  } catch (error) {
    console.warn("Ошибка при загрузке состояния групп из localStorage:", error);
    return {};
  }
}

// A failed write costs only the memory of the state; the page keeps it in memory.
export function saveExpandedState(state: ExpandedState): void {
  try {
    localStorage.setItem(EXPANDED_STATE_KEY, JSON.stringify(state));
  } catch (error) {
    console.warn("Ошибка при сохранении состояния групп в localStorage:", error);
  }
}

/** The state without the keys of groups that no longer exist; the same object when none went. */
export function withoutStaleKeys(state: ExpandedState, groupIds: readonly string[]): ExpandedState {
  const present = new Set([...groupIds, UNGROUPED]);
  const kept = Object.entries(state).filter(([key]) => present.has(key));
  return kept.length === Object.keys(state).length ? state : Object.fromEntries(kept);
}
