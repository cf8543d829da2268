import { useState } from "react";
import type { Template } from "@/api/templateConversion";

type Sections = ReadonlyMap<string, readonly Template[]>;

function sameCards(a: readonly Template[], b: readonly Template[]): boolean {
  return a.length === b.length && a.every((template, index) => template === b[index]);
}

/** The new sections, where a section holding the same cards as before keeps its old list. */
export function keepUnchangedSections(previous: Sections, next: Sections): Sections {
  const kept = new Map<string, readonly Template[]>();
  for (const [key, cards] of next) {
    const before = previous.get(key);
    kept.set(key, before && sameCards(before, cards) ? before : cards);
  }
  return kept;
}

/**
 * The sections, each keeping its old list while its cards stay the same, so that a keystroke
 * or a drop redraws only the sections whose cards it changed.
 */
export function useStableSections(sections: Sections): Sections {
  const [kept, setKept] = useState({ from: sections, sections });
  if (kept.from === sections) return kept.sections;
  const next = { from: sections, sections: keepUnchangedSections(kept.sections, sections) };
  setKept(next);
  return next.sections;
}
