import type { Standard } from "@/api/standards";

export interface StandardsValue {
  standardIds: string[];
  standardNames: string[];
}

// "{n}. {protocol_name}" by position in the choice. A standard that has since been deleted, or
// has no protocol name, gives no line but keeps its number, so the others are not renumbered.
export function numberedStandardNames(ids: string[], standards: Standard[]): string[] {
  const byId = new Map(standards.map((standard) => [standard.id, standard]));
  return ids.flatMap((id, index) => {
    const protocolName = byId.get(id)?.protocol_name;
    return protocolName ? [`${index + 1}. ${protocolName}`] : [];
  });
}

export function standardMatches(standard: Standard, search: string): boolean {
  if (!search) return true;
  const wanted = search.toLowerCase();
  return [standard.name, standard.protocol_name, standard.registry_number].some((field) =>
    (field ?? "").toLowerCase().includes(wanted),
  );
}

export const DEFAULT_STANDARDS_LIMIT = 7;

// A missing or zero limit would allow no standard at all; it counts as the default instead.
export function standardsLimit(maxItems: number | undefined): number {
  return maxItems || DEFAULT_STANDARDS_LIMIT;
}
