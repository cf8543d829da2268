import type { Template } from "@/api/templateConversion";
import { groupIdOf } from "./groupKey";

export interface TemplateFilters {
  /** Name search text, not trimmed: a trailing blank must match a blank. */
  name: string;
  /** Filter text by attribute id; an entry exists only while its text is non-empty. */
  attributes: Readonly<Record<string, string>>;
}

export const NO_FILTERS: TemplateFilters = { name: "", attributes: {} };

export function filtersActive(filters: TemplateFilters): boolean {
  return filters.name !== "" || Object.keys(filters.attributes).length > 0;
}

export function withAttributeFilter(
  filters: TemplateFilters,
  attributeId: string,
  text: string,
): TemplateFilters {
  const attributes = { ...filters.attributes };
  if (text === "") delete attributes[attributeId];
  else attributes[attributeId] = text;
  return { ...filters, attributes };
}

function matchesAttribute(template: Template, attributeId: string, text: string): boolean {
  const needle = text.toLowerCase();
  return (template.attributes ?? []).some(
    (value) =>
      value.attribute_id === attributeId &&
      value.value !== "" &&
      value.value.toLowerCase().includes(needle),
  );
}

/** The templates that pass the name search and every attribute filter, in their order. */
export function filterTemplates(
  templates: readonly Template[],
  filters: TemplateFilters,
): Template[] {
  const name = filters.name.toLowerCase();
  const entries = Object.entries(filters.attributes);
  if (name === "" && entries.length === 0) return [...templates];
  return templates.filter(
    (template) =>
      template.name.toLowerCase().includes(name) &&
      (entries.length === 0 ||
        (template.attributes !== undefined &&
          entries.every(([id, text]) => matchesAttribute(template, id, text)))),
  );
}

export interface CatalogueStatistics {
  totalTemplates: number;
  filteredTemplates: number;
  totalGroups: number;
  groupsWithResults: number;
  emptyGroups: number;
}

// Templates without a group count as one group; a group without templates is not counted.
function distinctGroups(templates: readonly Template[]): number {
  return new Set(templates.map(groupIdOf)).size;
}

export function catalogueStatistics(
  working: readonly Template[],
  filtered: readonly Template[],
): CatalogueStatistics {
  const totalGroups = distinctGroups(working);
  const groupsWithResults = distinctGroups(filtered);
  return {
    totalTemplates: working.length,
    filteredTemplates: filtered.length,
    totalGroups,
    groupsWithResults,
    emptyGroups: totalGroups - groupsWithResults,
  };
}

/** The distinct non-empty names, by plain character-code order, for the name search. */
export function nameSuggestions(templates: readonly Template[]): string[] {
  const names = new Set(templates.map((template) => template.name).filter((name) => name !== ""));
  return [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}
