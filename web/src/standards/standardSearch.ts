import type { Standard } from "@/api/standards";

// The search is not trimmed on purpose: what the user typed is what is looked for.
export function matchesStandardSearch(standard: Standard, search: string): boolean {
  const needle = search.toLowerCase();
  return [standard.name, standard.protocol_name, standard.registry_number].some((field) =>
    (field ?? "").toLowerCase().includes(needle),
  );
}
