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
