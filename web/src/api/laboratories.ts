import { apiFetch, isSuccess, jsonRequest, readJson } from "./http";

export interface ConditionType {
  id: string;
  name: string;
  unit: string;
}

export interface Laboratory {
  id: string;
  name: string;
  condition_types?: ConditionType[];
}

// Condition type id to the value as entered.
export type ConditionValues = Record<string, string>;

export interface DailyConditionsRecord {
  id: string;
  conditions: ConditionValues;
  laboratory_id?: string;
  measurement_date?: string;
}

export interface DailyConditionsBody {
  laboratory_id: string;
  measurement_date: string;
  conditions: ConditionValues;
}

export interface DailyConditionsQuery {
  laboratory_id?: string;
  start_date?: string;
  end_date?: string;
}

function itemPath(collection: string, id: string): string {
  return `${collection}${encodeURIComponent(id)}`;
}

// A 404 for a single record means that it does not exist, which is not a failure.
async function answerOrNone<T>(response: Response, failure: string): Promise<T | null> {
  if (response.status === 404) return null;
  return readJson<T>(response, failure);
}

export async function listLaboratories(): Promise<Laboratory[]> {
  const answer = await readJson<{ laboratories: Laboratory[] }>(
    await apiFetch("/laboratories/"),
    "Ошибка загрузки лабораторий",
  );
  return answer.laboratories;
}

export async function getLaboratory(id: string): Promise<Laboratory | null> {
  const answer = await answerOrNone<{ laboratory: Laboratory }>(
    await apiFetch(itemPath("/laboratories/", id)),
    "Ошибка получения лаборатории",
  );
  return answer?.laboratory ?? null;
}

// Parameters keep this order; empty ones are left out, and so is the "?" when all are.
export function dailyConditionsPath(query: DailyConditionsQuery): string {
  const parameters = new URLSearchParams();
  for (const name of ["laboratory_id", "start_date", "end_date"] as const) {
    const value = query[name];
    if (value) parameters.append(name, value);
  }
  const text = parameters.toString();
  return text ? `/daily-conditions/?${text}` : "/daily-conditions/";
}

export async function listDailyConditions(
  query: DailyConditionsQuery,
): Promise<DailyConditionsRecord[]> {
  const answer = await readJson<{ daily_conditions: DailyConditionsRecord[] }>(
    await apiFetch(dailyConditionsPath(query)),
    "Ошибка загрузки условий",
  );
  return answer.daily_conditions;
}

export async function getDailyCondition(id: string): Promise<DailyConditionsRecord | null> {
  const answer = await answerOrNone<{ daily_condition: DailyConditionsRecord }>(
    await apiFetch(itemPath("/daily-conditions/", id)),
    "Ошибка получения условия",
  );
  return answer?.daily_condition ?? null;
}

async function backendMessage(response: Response): Promise<string | undefined> {
  try {
    const { message } = (await response.json()) as { message?: unknown };
    return typeof message === "string" && message ? message : undefined;
  } catch {
    return undefined;
  }
}

export async function createDailyConditions(body: DailyConditionsBody): Promise<string> {
  const response = await apiFetch("/daily-conditions/", jsonRequest("POST", body));
  if (!isSuccess(response)) {
    throw new Error((await backendMessage(response)) ?? "Ошибка сохранения условий");
  }
  return ((await response.json()) as { id: string }).id;
}

export async function updateDailyConditions(
  id: string,
  body: DailyConditionsBody,
): Promise<string> {
  const answer = await readJson<{ id: string }>(
    await apiFetch(itemPath("/daily-conditions/", id), jsonRequest("PATCH", body)),
    "Ошибка обновления условий",
  );
  return answer.id;
}
