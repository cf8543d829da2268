import type { Template } from "@/api/templateConversion";
import { groupIdOf } from "./groupKey";

// The order that puts a template at the end of a group.
export function nextOrderInGroup(templates: readonly Template[], groupId: string | null): number {
  let highest: number | null = null;
  for (const template of templates) {
    if (groupIdOf(template) !== groupId) continue;
    highest = Math.max(highest ?? -Infinity, template.order ?? 0);
  }
  return highest === null ? 1 : highest + 1;
}
