import type { Template } from "@/api/templateConversion";

// The section key and drop target id of the templates without a group.
export const UNGROUPED = "ungrouped";

// An absent or empty group id means no group, as null does.
export function groupIdOf(template: Pick<Template, "group_id">): string | null {
  return template.group_id || null;
}

export function sectionKeyOf(groupId: string | null): string {
  return groupId ?? UNGROUPED;
}
