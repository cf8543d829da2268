import { useEffect, type Dispatch, type RefObject, type SetStateAction } from "react";

const NOT_FOR_SEARCH = new Set([
  "Tab",
  "Enter",
  "Escape",
  "ArrowUp",
  "ArrowDown",
  "ArrowLeft",
  "ArrowRight",
]);

// Fields and buttons keep their own keys. A sortable row keeps only Space, which picks it up for
// moving; letters typed on it still go to the search.
function ownsTheKey(target: EventTarget | null, key: string): boolean {
  if (!(target instanceof Element)) return false;
  const field = target.closest(
    'input, textarea, select, button, [contenteditable=""], [contenteditable="true"]',
  );
  if (field) return true;
  return key === " " && target.closest('[aria-roledescription="sortable"]') !== null;
}

// While the picker is open, typing anywhere in it goes to the search field.
export function useTypeToSearch(
  active: boolean,
  searchField: RefObject<HTMLInputElement | null>,
  setSearch: Dispatch<SetStateAction<string>>,
): void {
  useEffect(() => {
    if (!active) return;
    function onKeyDown(event: KeyboardEvent) {
      if (event.defaultPrevented || event.ctrlKey || event.metaKey || event.altKey) return;
      if (NOT_FOR_SEARCH.has(event.key) || ownsTheKey(event.target, event.key)) return;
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
