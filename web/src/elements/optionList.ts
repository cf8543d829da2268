import type { ElementOption } from "./types";

// Edits of the option list shared by the select and button-group editors; each gives a new list.

export function withOptionAdded(options: ElementOption[]): ElementOption[] {
  return [...options, { value: "", label: "" }];
}

export function withOptionChanged(
  options: ElementOption[],
  index: number,
  change: Partial<ElementOption>,
): ElementOption[] {
  return options.map((option, at) => (at === index ? { ...option, ...change } : option));
}

export function withOptionRemoved(options: ElementOption[], index: number): ElementOption[] {
  return options.filter((_option, at) => at !== index);
}
