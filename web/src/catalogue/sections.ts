import type { Template } from "@/api/templateConversion";
import { groupIdOf, sectionKeyOf } from "./groupKey";

const NO_ORDER = 999999;

/** The templates by section key (group id or `ungrouped`), each by ascending order. */
export function groupIntoSections(templates: readonly Template[]): Map<string, Template[]> {
  const sections = new Map<string, Template[]>();
  for (const template of templates) {
    const key = sectionKeyOf(groupIdOf(template));
    const cards = sections.get(key);
    if (cards) cards.push(template);
    else sections.set(key, [template]);
  }
  // Array.prototype.sort is stable, so ties keep the list's sequence.
  for (const cards of sections.values()) {
    cards.sort((a, b) => (a.order ?? NO_ORDER) - (b.order ?? NO_ORDER));
  }
  return sections;
}
