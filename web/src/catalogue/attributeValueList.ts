import type { AttributeValueEntry } from "@/api/attributes";

/**
 * The list after typing `text` into attribute `attributeId`'s field: its old entry leaves, and a
 * non-empty text comes back as a new entry at the end. Only the empty text removes an entry.
 */
export function withTypedValue(
  entries: readonly AttributeValueEntry[],
  attributeId: string,
  text: string,
): AttributeValueEntry[] {
  const others = entries.filter((entry) => entry.attributeId !== attributeId);
  return text === "" ? others : [...others, { attributeId, value: text }];
}
