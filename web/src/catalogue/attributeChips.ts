import type { TemplateAttributeValue } from "@/api/attributes";

export interface AttributeChip {
  attributeId: string;
  label: string;
  value: string;
  /** A chip of an attribute the catalogue is filtered by. */
  filtered: boolean;
}

const REGISTRY_LABEL = "ГРСИ";
const TYPE_LABEL = "ТИП";

// "реестр" also covers "госреестр".
const isRegistry = (name: string) => name.toLowerCase().includes("реестр");

function filterChipLabel(name: string): string {
  const lower = name.toLowerCase();
  if (isRegistry(name)) return REGISTRY_LABEL;
  if (lower.includes("тип") && lower.includes("прибор")) return TYPE_LABEL;
  return name;
}

/**
 * A card's chips: the first registry number the filters do not cover, then one chip per value
 * of a filtered attribute, in the template's order.
 */
export function attributeChips(
  values: readonly TemplateAttributeValue[] | undefined,
  filteredIds: ReadonlySet<string>,
): AttributeChip[] {
  const shown = (values ?? []).filter((value) => value.value.trim() !== "");
  const registry = shown.find(
    (value) => isRegistry(value.attribute_name) && !filteredIds.has(value.attribute_id),
  );
  const chips: AttributeChip[] = registry
    ? [
        {
          attributeId: registry.attribute_id,
          label: REGISTRY_LABEL,
          value: registry.value,
          filtered: false,
        },
      ]
    : [];
  for (const value of shown) {
    if (!filteredIds.has(value.attribute_id)) continue;
    chips.push({
      attributeId: value.attribute_id,
      label: filterChipLabel(value.attribute_name),
      value: value.value,
      filtered: true,
    });
  }
  return chips;
}
