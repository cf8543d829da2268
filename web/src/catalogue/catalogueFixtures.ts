import type { TemplateAttributeValue } from "@/api/attributes";
import type { Template } from "@/api/templateConversion";

// Test support: a stored template with only the fields the catalogue reads.
export function template(
  id: string,
  order: number | undefined,
  group_id: string | null = null,
  extra: Partial<Template> = {},
): Template {
  return {
    id,
    name: extra.name ?? `Шаблон ${id}`,
    elements: [],
    layoutSettings: { gridSize: 20, showGrid: true, snapToGrid: true },
    group_id,
    ...(order === undefined ? {} : { order }),
    createdAt: new Date(0),
    updatedAt: new Date(0),
    ...extra,
  };
}

export function attributeValue(
  attribute_id: string,
  attribute_name: string,
  value: string,
): TemplateAttributeValue {
  return {
    attribute_id,
    attribute_name,
    is_required: false,
    value,
    created_at: "2026-01-01T00:00:00Z",
    updated_at: "2026-01-01T00:00:00Z",
  };
}
