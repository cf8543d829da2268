import type { ElementOption } from "../types";

// Two captions are the same when they agree after trimming, ignoring letter case.
function sameLabel(a: string, b: string): boolean {
  const left = a.trim();
  return left !== "" && left.toLowerCase() === b.trim().toLowerCase();
}

export function labelTakenByAnother(
  options: ElementOption[],
  index: number,
  label: string,
): boolean {
  return options.some((option, at) => at !== index && sameLabel(label, option.label));
}

// Stored data may already hold repeated captions; each of them is marked.
export function repeatedLabelIndexes(options: ElementOption[]): Set<number> {
  const repeated = new Set<number>();
  options.forEach((option, index) => {
    if (labelTakenByAnother(options, index, option.label)) repeated.add(index);
  });
  return repeated;
}
