import { apiFetch, assertSuccess, JSON_HEADERS, jsonRequest, readJson, wrapFailure } from "./http";

export interface Group {
  id: string;
  name: string;
  order: number;
}

// The backend chooses a new group's position, so only the name is ever sent.
export interface GroupInput {
  name: string;
}

const GROUPS = "/groups/";

function groupPath(id: string): string {
  return `${GROUPS}${encodeURIComponent(id)}`;
}

export function apiListGroups(): Promise<{ groups: Group[] }> {
  return wrapFailure(
    "Ошибка при получении групп:",
    "Ошибка при получении групп с сервера",
    async () => readJson(await apiFetch(GROUPS, { method: "GET", headers: JSON_HEADERS })),
  );
}

export function apiCreateGroup(input: GroupInput): Promise<{ id: string }> {
  return wrapFailure(
    "Ошибка при создании группы:",
    "Ошибка при создании группы на сервере",
    async () => readJson(await apiFetch(GROUPS, jsonRequest("POST", input))),
  );
}

export function apiUpdateGroup(id: string, input: GroupInput): Promise<unknown> {
  return wrapFailure(
    "Ошибка при обновлении группы:",
    "Ошибка при обновлении группы на сервере",
    async () => readJson(await apiFetch(groupPath(id), jsonRequest("PATCH", input))),
  );
}

// Success is the status alone: the answer's body is not read.
export function apiDeleteGroup(id: string): Promise<void> {
  return wrapFailure(
    "Ошибка при удалении группы:",
    "Ошибка при удалении группы на сервере",
    async () =>
      assertSuccess(await apiFetch(groupPath(id), { method: "DELETE", headers: JSON_HEADERS })),
  );
}
