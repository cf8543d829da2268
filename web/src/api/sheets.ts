import type { CellMap } from "./files";
import { apiFetch, isSuccess, JSON_HEADERS, jsonRequest, readJson, statusMessage } from "./http";

// One saved sheet: the cells of one sheet of one template that differ from its Excel file. Names
// are "L" and "R"; older records may be named "Report" or "Calculations".
export interface SavedSheet {
  id: string;
  name: string;
  cells: CellMap;
  template_id: string;
  created_at: string;
  updated_at: string;
}

export interface NewSheet {
  name: string;
  cells: CellMap;
  template_id: string;
}

export type SheetChanges = Partial<Omit<SavedSheet, "id">>;

// Workbook data: sheet name to that sheet's cell map.
export type SheetCellMaps = Record<string, CellMap>;

interface DetailLogTexts {
  details: string;
  unreadable: string;
}

// Creation and listing add the backend's JSON error body, when it has one, to the status message.
async function failureWithDetails(response: Response, texts: DetailLogTexts): Promise<Error> {
  let message = statusMessage(response.status);
  try {
    const details: unknown = await response.json();
    console.error(texts.details, details);
    message += ` - ${JSON.stringify(details)}`;
  } catch {
    console.error(texts.unreadable);
  }
  return new Error(message);
}

export async function createSheet(sheet: NewSheet): Promise<{ id: string }> {
  try {
    const response = await apiFetch("/sheets/", jsonRequest("POST", sheet));
    if (!isSuccess(response)) {
      throw await failureWithDetails(response, {
        details: "❌ Детали ошибки сервера:",
        unreadable: "❌ Не удалось получить детали ошибки",
      });
    }
    return (await response.json()) as { id: string };
  } catch (cause) {
    console.error("Ошибка при создании листа:", cause);
    throw new Error("Ошибка при создании листа на сервере", { cause });
  }
}

// A 404 from the list means that no sheet has been saved yet.
export async function listTemplateSheets(templateId: string): Promise<{ sheets: SavedSheet[] }> {
  try {
    const response = await apiFetch("/sheets/", { method: "GET", headers: JSON_HEADERS });
    if (!isSuccess(response)) {
      throw await failureWithDetails(response, {
        details: "❌ Детали ошибки при получении листов:",
        unreadable: "❌ Не удалось получить детали ошибки при получении листов",
      });
    }
    const { sheets } = (await response.json()) as { sheets: SavedSheet[] };
    return { sheets: sheets.filter((sheet) => sheet.template_id === templateId) };
  } catch (cause) {
    console.error("❌ Ошибка при получении листов шаблона:", cause);
    if (cause instanceof Error && cause.message.includes("404")) return { sheets: [] };
    throw new Error("Ошибка при получении листов шаблона с сервера", { cause });
  }
}

export async function updateSheet(sheetId: string, changes: SheetChanges): Promise<unknown> {
  try {
    const path = `/sheets/${encodeURIComponent(sheetId)}`;
    return await readJson<unknown>(await apiFetch(path, jsonRequest("PATCH", changes)));
  } catch (cause) {
    console.error("Ошибка при обновлении листа:", cause);
    throw new Error("Ошибка при обновлении листа на сервере", { cause });
  }
}
