import type { InterfaceElement } from "@/elements/types";
import type { AttributeValueWire, TemplateAttributeValue } from "./attributes";
import {
  apiFetch,
  isSuccess,
  JSON_HEADERS,
  jsonRequest,
  readJson,
  statusMessage,
  wrapFailure,
} from "./http";

// One template as the backend returns it; elements are keyed by element id.
export interface TemplateWire {
  id: string;
  name: string;
  description?: string | null;
  elements?: Record<string, InterfaceElement> | null;
  group_id: string | null;
  order: number | null;
  created_at: string;
  updated_at: string;
  attributes?: TemplateAttributeValue[];
}

export interface TemplateWriteBody {
  name: string;
  description?: string;
  elements: Record<string, InterfaceElement>;
  group_id?: string | null;
  order?: number;
  attributes?: AttributeValueWire[];
}

// Partial updates always carry the stored name alongside the field that changes.
export type TemplatePatchBody = Partial<TemplateWriteBody> & { name: string };

export interface TemplateCopyRequest {
  template_id: string;
  new_name: string;
  new_description: string | null;
  new_attributes: AttributeValueWire[] | null;
  group_id: string | null;
  copy_first_sheet_empty: boolean;
}

const TEMPLATES = "/templates/";

function templatePath(id: string): string {
  return `${TEMPLATES}${encodeURIComponent(id)}`;
}

function orderType(order: unknown): string {
  if (order === undefined) return "absent";
  if (order === null) return "null";
  return typeof order === "number" ? "number" : "text";
}

export function apiListTemplates(): Promise<{ templates: TemplateWire[] }> {
  return wrapFailure(
    "Ошибка при получении шаблонов:",
    "Ошибка при получении шаблонов с сервера",
    async () => {
      console.log(`🌐 GET API call to /api${TEMPLATES}`);
      const response = await apiFetch(TEMPLATES, { method: "GET", headers: JSON_HEADERS });
      console.log(`🌐 GET API response status: ${response.status}`);
      const answer = await readJson<{ templates: TemplateWire[] }>(response);
      console.log("🌐 GET API raw response:", answer);
      console.log(
        "🌐 Templates with order info:",
        (answer.templates ?? []).map((t) => ({
          id: t.id,
          name: t.name,
          order: t.order,
          orderType: orderType(t.order),
        })),
      );
      return answer;
    },
  );
}

function getTemplateRecord(id: string): Promise<{ template?: TemplateWire }> {
  return apiFetch(templatePath(id), { method: "GET", headers: JSON_HEADERS }).then((response) =>
    readJson<{ template?: TemplateWire }>(response),
  );
}

export function apiGetTemplate(id: string): Promise<{ template?: TemplateWire }> {
  return wrapFailure(
    "Ошибка при получении шаблона:",
    "Ошибка при получении шаблона с сервера",
    () => getTemplateRecord(id),
  );
}

export function apiGetTemplateWithAttributes(id: string): Promise<{ template?: TemplateWire }> {
  return wrapFailure(
    "Ошибка при получении шаблона с атрибутами:",
    "Ошибка при получении шаблона с атрибутами с сервера",
    () => getTemplateRecord(id),
  );
}

export function apiCreateTemplate(body: TemplateWriteBody): Promise<{ id: string }> {
  return wrapFailure(
    "Ошибка при создании шаблона:",
    "Ошибка при создании шаблона на сервере",
    async () => readJson(await apiFetch(TEMPLATES, jsonRequest("POST", body))),
  );
}

// The text a write was refused with when the template changed since the caller read it.
const VERSION_CONFLICT_MESSAGE = "Шаблон изменён в другом окне или другим администратором";

// Raised instead of the generic update failure, so that a page can offer to reload the template
// rather than retry a write that would overwrite someone else's changes.
export class TemplateVersionConflict extends Error {
  constructor(message = VERSION_CONFLICT_MESSAGE) {
    super(message);
    this.name = "TemplateVersionConflict";
  }
}

function conflictFromAnswer(text: string): TemplateVersionConflict {
  try {
    const { message } = JSON.parse(text) as { message?: unknown };
    if (typeof message === "string" && message) return new TemplateVersionConflict(message);
  } catch {
    // An answer without a readable message still is a refusal of this version.
  }
  return new TemplateVersionConflict();
}

/** The version a successful PATCH produced, when the answer names one. */
export function writtenVersion(answer: unknown): string | undefined {
  const version = (answer as { updated_at?: unknown } | null)?.updated_at;
  return typeof version === "string" ? version : undefined;
}

export interface TemplatePatchOptions {
  /** The template's `updated_at` as last read; the backend refuses the write when it moved on. */
  ifMatch?: string;
}

function patchRequest(body: TemplatePatchBody, { ifMatch }: TemplatePatchOptions): RequestInit {
  const request = jsonRequest("PATCH", body);
  if (ifMatch === undefined) return request;
  return { ...request, headers: { ...JSON_HEADERS, "If-Match": `"${ifMatch}"` } };
}

export async function apiPatchTemplate(
  id: string,
  body: TemplatePatchBody,
  options: TemplatePatchOptions = {},
): Promise<unknown> {
  try {
    return await wrapFailure(
      "Ошибка при обновлении шаблона:",
      "Ошибка при обновлении шаблона на сервере",
      async () => {
        console.log(`🌐 PATCH API call to /api${templatePath(id)}`, body);
        const response = await apiFetch(templatePath(id), patchRequest(body, options));
        console.log(`🌐 PATCH API response status: ${response.status}`);
        if (!isSuccess(response)) {
          const text = await response.text();
          console.log("🌐 PATCH API error response:", text);
          if (response.status === 412) throw conflictFromAnswer(text);
          throw new Error(statusMessage(response.status));
        }
        const result = await readJson<unknown>(response);
        console.log("🌐 PATCH API success result:", result);
        return result;
      },
    );
  } catch (error) {
    if (error instanceof Error && error.cause instanceof TemplateVersionConflict) throw error.cause;
    throw error;
  }
}

export function apiCopyTemplate(
  request: TemplateCopyRequest,
): Promise<{ new_template_id: string }> {
  return wrapFailure(
    "Ошибка при копировании шаблона:",
    "Ошибка при копировании шаблона на сервере",
    async () => readJson(await apiFetch(`${TEMPLATES}copy`, jsonRequest("POST", request))),
  );
}

export function apiDeleteTemplate(id: string): Promise<{ success: boolean }> {
  return wrapFailure(
    "Ошибка при удалении шаблона:",
    "Ошибка при удалении шаблона на сервере",
    async () =>
      readJson(await apiFetch(templatePath(id), { method: "DELETE", headers: JSON_HEADERS })),
  );
}
