// Records put in place through the backend's API before a page opens on them, so that a test
// clicks only through what it is about.
import { expect, type APIRequestContext, type APIResponse } from "@playwright/test";
import { utcToday } from "@/elements/verificationConditions/conditionDates";

const DAY_MS = 86_400_000;

// The UTC day the given number of days away, as records carry it: YYYY-MM-DD.
export function dayFromNow(days: number): string {
  return utcToday(new Date(Date.now() + days * DAY_MS));
}

// The answer's JSON once the backend has taken the request; a refusal fails the test with the
// backend's own words.
export async function accepted<T>(answer: Promise<APIResponse>): Promise<T> {
  const response = await answer;
  expect(response.ok(), `${response.url()}: ${await response.text()}`).toBe(true);
  return (await response.json()) as T;
}

export function posted<T = { id: string }>(
  request: APIRequestContext,
  path: string,
  data: unknown,
): Promise<T> {
  return accepted<T>(request.post(path, { data }));
}

export interface TemplateRecord {
  name: string;
  group_id?: string | null;
  order?: number;
  elements?: Record<string, unknown>;
}

// A template with no file yet; its id.
export async function postTemplate(
  request: APIRequestContext,
  { name, group_id = null, order, elements = {} }: TemplateRecord,
): Promise<string> {
  const response = await request.post("/api/templates/", {
    data: { name, elements, group_id, order },
  });
  expect(response.status(), `${response.url()}: ${await response.text()}`).toBe(201);
  return ((await response.json()) as { id: string }).id;
}

let ownTemplateCount = 0;

// Tests of one worker share its database, so each test makes templates under names of its own
// and deletes them afterwards, so that the catalogue other tests read stays as short as they
// expect.
export class OwnTemplates {
  private readonly ids: string[] = [];

  async create(
    request: APIRequestContext,
    title: string,
    elements: Record<string, unknown> = {},
  ): Promise<string> {
    ownTemplateCount += 1;
    const name = `${title} ${Date.now()}-${ownTemplateCount}`;
    const id = await postTemplate(request, { name, elements });
    this.ids.push(id);
    return id;
  }

  async delete(request: APIRequestContext, id: string): Promise<void> {
    expect((await request.delete(`/api/templates/${id}`)).ok()).toBe(true);
    this.ids.splice(this.ids.indexOf(id), 1);
  }

  async deleteAll(request: APIRequestContext): Promise<void> {
    for (const id of [...this.ids]) await this.delete(request, id);
  }
}
