import type { CellMap } from "./files";
import { apiFetch, isSuccess, jsonRequest } from "./http";

export interface ProtocolRequest {
  // Report-sheet address to computed value; null for a cell whose content was removed.
  cells_to_update: Record<string, CellMap[string] | null>;
  file_id: string;
  template_id: string;
  print_area: CellMap[string];
}

export interface ProtocolFile {
  file: Blob;
  // The backend may name the file here; the page decides which name to use.
  contentDisposition: string | null;
}

export async function requestProtocol(request: ProtocolRequest): Promise<ProtocolFile> {
  const response = await apiFetch("/protocols/", jsonRequest("POST", request));
  if (!isSuccess(response)) throw new Error(`HTTP ${response.status}`);
  return {
    file: await response.blob(),
    contentDisposition: response.headers.get("Content-Disposition"),
  };
}

// One produced protocol as the archive keeps it; `cells` counts the request's report cells.
export interface ProtocolRecord {
  id: string;
  template_id: string;
  template_name: string;
  file_id: string;
  created_at: string;
  sha256: string;
  size: number;
  cells: number;
}

export interface ProtocolArchivePage {
  protocols: ProtocolRecord[];
  total: number;
  limit: number;
  offset: number;
}

export interface ProtocolArchiveQuery {
  limit: number;
  offset: number;
  templateId?: string;
  /** Inclusive UTC calendar days, YYYY-MM-DD. */
  from?: string;
  to?: string;
}

// The archive's refusals name the parameter in their message, which is worth more to a person
// than the bare status.
async function archiveFailure(response: Response): Promise<Error> {
  try {
    const answer = (await response.json()) as { message?: unknown };
    if (typeof answer.message === "string" && answer.message) return new Error(answer.message);
  } catch {
    // not JSON: the status alone has to do
  }
  return new Error(`HTTP ${response.status}`);
}

function archiveSearch({ limit, offset, templateId, from, to }: ProtocolArchiveQuery): string {
  const search = new URLSearchParams({ limit: String(limit), offset: String(offset) });
  if (templateId) search.set("template_id", templateId);
  if (from) search.set("from", from);
  if (to) search.set("to", to);
  return search.toString();
}

export async function listProtocols(query: ProtocolArchiveQuery): Promise<ProtocolArchivePage> {
  const response = await apiFetch(`/protocols/?${archiveSearch(query)}`);
  if (!isSuccess(response)) throw await archiveFailure(response);
  return (await response.json()) as ProtocolArchivePage;
}

export async function getProtocol(
  id: string,
): Promise<ProtocolRecord & { request: ProtocolRequest }> {
  const response = await apiFetch(`/protocols/${encodeURIComponent(id)}`);
  if (!isSuccess(response)) throw await archiveFailure(response);
  return ((await response.json()) as { protocol: ProtocolRecord & { request: ProtocolRequest } })
    .protocol;
}

// The exact bytes the backend produced when the protocol was made.
export async function downloadProtocolFile(id: string): Promise<ProtocolFile> {
  const response = await apiFetch(`/protocols/${encodeURIComponent(id)}/file`);
  if (!isSuccess(response)) throw await archiveFailure(response);
  return {
    file: await response.blob(),
    contentDisposition: response.headers.get("Content-Disposition"),
  };
}
