import { useEffect, type RefObject } from "react";

const NOT_FOR_SEARCH = new Set([
  "Tab",
  "Enter",
  "Escape",
  "ArrowUp",
  "ArrowDown",
  "ArrowLeft",
  "ArrowRight",
]);

// Fields and buttons (a sortable row is one) keep their own keys; only stray typing is taken.
function ownsItsKeys(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  return (
    target.closest(
      'input, textarea, select, button, [role="button"], [contenteditable=""], [contenteditable="true"]',
    ) !== null
  );
}

// While the picker is open, typing anywhere in it goes to the search field.
export function useTypeToSearch(
  active: boolean,
  searchField: RefObject<HTMLInputElement | null>,
  setSearch: (update: (search: string) => string) => void,
): void {
  useEffect(() => {
    if (!active) return;
    function onKeyDown(event: KeyboardEvent) {
      if (event.defaultPrevented || event.ctrlKey || event.metaKey || event.altKey) return;
      if (NOT_FOR_SEARCH.has(event.key) || ownsItsKeys(event.target)) return;
      if (event.key === "Backspace") setSearch((search) => search.slice(0, -1));
      else if ([...event.key].length === 1) setSearch((search) => search + event.key);
      else return;
      event.preventDefault();
      searchField.current?.focus();
    }
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [active, searchField, setSearch]);
}
