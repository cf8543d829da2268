import { apiFetch, isSuccess, JSON_HEADERS, statusMessage } from "./http";
import type { TemplateWire } from "./templates";

// A template the catalogue deleted, as the administrator's list of deleted templates holds it.
export interface DeletedTemplateWire extends TemplateWire {
  deleted_at: string;
}

class StatusFailure extends Error {
  constructor(readonly status: number) {
    super(statusMessage(status));
  }
}

/**
 * Like the other template requests, the console gets the detail and the caller the operation's
 * message, except for the statuses in `known`, whose own message tells the person what to do.
 */
async function templateRequest<T>(
  consolePrefix: string,
  message: string,
  known: Record<number, string>,
  operation: () => Promise<T>,
): Promise<T> {
  try {
    return await operation();
  } catch (cause) {
    console.error(consolePrefix, cause);
    const own = cause instanceof StatusFailure ? known[cause.status] : undefined;
    throw new Error(own ?? message, { cause });
  }
}

async function readAnswer<T>(response: Response): Promise<T> {
  if (!isSuccess(response)) throw new StatusFailure(response.status);
  return (await response.json()) as T;
}

/** The deleted templates, latest deletion first; administrators only. */
export function listDeletedTemplates(): Promise<DeletedTemplateWire[]> {
  return templateRequest(
    "Ошибка при получении удалённых шаблонов:",
    "Ошибка при получении удалённых шаблонов с сервера",
    { 403: "Удалённые шаблоны может просматривать только администратор" },
    async () => {
      const response = await apiFetch("/templates/deleted/", {
        method: "GET",
        headers: JSON_HEADERS,
      });
      const { templates } = await readAnswer<{ templates?: unknown }>(response);
      if (!Array.isArray(templates)) throw new Error("В ответе сервера нет списка templates");
      return templates as DeletedTemplateWire[];
    },
  );
}

/** Brings a deleted template back with its elements, attribute values, files and sheets. */
export function restoreTemplate(id: string): Promise<{ id: string; success: boolean }> {
  return templateRequest(
    "Ошибка при восстановлении шаблона:",
    "Ошибка при восстановлении шаблона на сервере",
    {
      403: "Восстанавливать шаблоны может только администратор",
      404: "Шаблон не найден",
      409: "Шаблон уже восстановлен",
    },
    async () => {
      const path = `/templates/${encodeURIComponent(id)}/restore`;
      const response = await apiFetch(path, { method: "POST", headers: JSON_HEADERS });
      return readAnswer<{ id: string; success: boolean }>(response);
    },
  );
}
