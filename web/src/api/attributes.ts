import { apiFetch, jsonRequest, readJson } from "./http";

export interface Attribute {
  id: string;
  name: string;
  is_required: boolean;
}

export type AttributeInput = Omit<Attribute, "id">;

// One value as a template read from the backend carries it.
export interface TemplateAttributeValue {
  attribute_id: string;
  attribute_name: string;
  is_required: boolean;
  value: string;
  created_at: string;
  updated_at: string;
}

// One value as the front end edits it.
export interface AttributeValueEntry {
  attributeId: string;
  value: string;
}

export interface AttributeValueWire {
  attribute_id: string;
  value: string;
}

export function attributeValuesToWire(entries: AttributeValueEntry[]): AttributeValueWire[] {
  return entries.map((entry) => ({ attribute_id: entry.attributeId, value: entry.value }));
}

export async function apiListAttributes(): Promise<Attribute[]> {
  const answer = await readJson<{ attributes?: Attribute[] }>(await apiFetch("/attributes/"));
  return answer.attributes ?? [];
}

export async function apiCreateAttribute(input: AttributeInput): Promise<{ id: string }> {
  return readJson(await apiFetch("/attributes/", jsonRequest("POST", input)));
}
