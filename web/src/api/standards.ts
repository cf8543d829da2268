import { API_BASE, apiFetch, jsonRequest, readJson } from "./http";

export interface Standard {
  id: string;
  name: string;
  protocol_name: string;
  registry_number: string;
  range: string;
  accuracy: string;
  // YYYY-MM-DD, the value of a date input.
  valid_until: string;
}

export type StandardInput = Omit<Standard, "id">;

const STANDARDS = "/standards/";

function standardPath(id: string): string {
  return `${STANDARDS}${encodeURIComponent(id)}`;
}

export async function getStandards(): Promise<{ standards?: Standard[] }> {
  console.log("getStandards", API_BASE);
  return readJson(await apiFetch(STANDARDS), "Failed to fetch standards");
}

export async function createStandard(input: StandardInput): Promise<unknown> {
  return readJson(
    await apiFetch(STANDARDS, jsonRequest("POST", input)),
    "Failed to create standard",
  );
}

export async function updateStandard(id: string, input: StandardInput): Promise<unknown> {
  return readJson(
    await apiFetch(standardPath(id), jsonRequest("PATCH", input)),
    "Failed to update standard",
  );
}

// Every answer must be JSON, also where nothing in it is used.
export async function deleteStandard(id: string): Promise<unknown> {
  return readJson(
    await apiFetch(standardPath(id), { method: "DELETE" }),
    "Failed to delete standard",
  );
}
