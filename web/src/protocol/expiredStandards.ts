import type { Standard } from "@/api/standards";
import { isExpired } from "@/standards/standardExpiry";
import type { FormValues } from "./protocolEngine";

// A standards field reports its choice as `standardIds`; the page reads that shape of the value
// and never asks which kind reported it.
function chosenIds(value: unknown): string[] {
  if (typeof value !== "object" || value === null) return [];
  const ids = (value as { standardIds?: unknown }).standardIds;
  return Array.isArray(ids) ? ids.filter((id): id is string => typeof id === "string") : [];
}

// The chosen standards whose validity has ended, each once, in the order they were chosen.
export function expiredChosenStandards(
  values: FormValues,
  standards: Standard[],
  now = Date.now(),
): Standard[] {
  const byId = new Map(standards.map((standard) => [standard.id, standard]));
  const expired = new Map<string, Standard>();
  for (const value of Object.values(values)) {
    for (const id of chosenIds(value)) {
      const standard = byId.get(id);
      if (standard && isExpired(standard.valid_until, now)) expired.set(id, standard);
    }
  }
  return [...expired.values()];
}
