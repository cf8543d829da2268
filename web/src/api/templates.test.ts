import { ADMIN_AUTH_KEY } from "@/app/adminAuth";
import { http } from "msw";
import { json, mockServer, networkFailure, reply, sent, startMockApi, status } from "./mockApi";
import {
  apiCopyTemplate,
  apiCreateTemplate,
  apiDeleteTemplate,
  apiGetTemplate,
  apiGetTemplateWithAttributes,
  apiListTemplates,
  apiPatchTemplate,
  TemplateVersionConflict,
} from "./templates";

startMockApi();

const copyRequest = {
  template_id: "t1",
  new_name: "Копия",
  new_description: null,
  new_attributes: null,
  group_id: null,
  copy_first_sheet_empty: false,
};

const operations = [
  {
    name: "apiListTemplates",
    method: "GET",
    path: "/templates/",
    call: () => apiListTemplates(),
    body: null,
    answer: { templates: [] },
    prefix: "Ошибка при получении шаблонов:",
    message: "Ошибка при получении шаблонов с сервера",
  },
  {
    name: "apiGetTemplate",
    method: "GET",
    path: "/templates/t1",
    call: () => apiGetTemplate("t1"),
    body: null,
    answer: { template: { id: "t1" } },
    prefix: "Ошибка при получении шаблона:",
    message: "Ошибка при получении шаблона с сервера",
  },
  {
    name: "apiGetTemplateWithAttributes",
    method: "GET",
    path: "/templates/t1",
    call: () => apiGetTemplateWithAttributes("t1"),
    body: null,
    answer: { template: { id: "t1", attributes: [] } },
    prefix: "Ошибка при получении шаблона с атрибутами:",
    message: "Ошибка при получении шаблона с атрибутами с сервера",
  },
  {
    name: "apiCreateTemplate",
    method: "POST",
    path: "/templates/",
    call: () => apiCreateTemplate({ name: "Весы", elements: {} }),
    body: { name: "Весы", elements: {} },
    answer: { id: "t9" },
    prefix: "Ошибка при создании шаблона:",
    message: "Ошибка при создании шаблона на сервере",
  },
  {
    name: "apiPatchTemplate",
    method: "PATCH",
    path: "/templates/t1",
    call: () => apiPatchTemplate("t1", { name: "Весы", order: 2 }),
    body: { name: "Весы", order: 2 },
    answer: { ok: 1 },
    prefix: "Ошибка при обновлении шаблона:",
    message: "Ошибка при обновлении шаблона на сервере",
  },
  {
    name: "apiCopyTemplate",
    method: "POST",
    path: "/templates/copy",
    call: () => apiCopyTemplate(copyRequest),
    body: copyRequest,
    answer: { new_template_id: "t2" },
    prefix: "Ошибка при копировании шаблона:",
    message: "Ошибка при копировании шаблона на сервере",
  },
  {
    name: "apiDeleteTemplate",
    method: "DELETE",
    path: "/templates/t1",
    call: () => apiDeleteTemplate("t1"),
    body: null,
    answer: { success: true },
    prefix: "Ошибка при удалении шаблона:",
    message: "Ошибка при удалении шаблона на сервере",
  },
];

describe.each(operations)("$name", (op) => {
  it("sends the request with the JSON header and returns the answer whole", async () => {
    reply(op.method, op.path, json(op.answer));
    await expect(op.call()).resolves.toEqual(op.answer);
    expect(sent).toEqual([
      { method: op.method, path: `/api${op.path}`, contentType: "application/json", body: op.body },
    ]);
  });

  it.each([
    ["a bad status", () => status(502), "HTTP error! status: 502"],
    ["a network failure", networkFailure, "Failed to fetch"],
    ["an answer that is not JSON", () => new Response("<html>"), "JSON"],
  ])("fails with its own message on %s, the detail going to the console", async (_, r, inner) => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    reply(op.method, op.path, r);
    await expect(op.call()).rejects.toThrow(new Error(op.message));
    expect(consoleError).toHaveBeenCalledWith(op.prefix, expect.any(Error));
    const detail = consoleError.mock.calls.find((call) => call[0] === op.prefix)?.[1] as Error;
    expect(String(detail)).toMatch(new RegExp(inner, "i"));
  });
});

describe("the 403 rule", () => {
  it("forgets the administrator login when the backend refuses a write", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem(ADMIN_AUTH_KEY, "{}");
    reply("PATCH", "/templates/t1", () => status(403));
    await expect(apiPatchTemplate("t1", { name: "x" })).rejects.toThrow(
      "Ошибка при обновлении шаблона на сервере",
    );
    expect(localStorage.getItem(ADMIN_AUTH_KEY)).toBeNull();
  });
});

it("writes the refused PATCH answer's text to the console before failing", async () => {
  const consoleLog = vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  reply("PATCH", "/templates/t1", () => new Response("bad order", { status: 400 }));
  await expect(apiPatchTemplate("t1", { name: "x" })).rejects.toThrow();
  expect(consoleLog).toHaveBeenCalledWith("🌐 PATCH API error response:", "bad order");
});

describe("the version check of apiPatchTemplate", () => {
  function answerWith(response: () => Response) {
    const seen: (string | null)[] = [];
    mockServer.use(
      http.patch("*/api/templates/t1", ({ request }) => {
        seen.push(request.headers.get("If-Match"));
        return response();
      }),
    );
    return seen;
  }

  it("names the version read in If-Match only when given one", async () => {
    const seen = answerWith(() => json({ id: "t1", success: true, updated_at: "v2" }));
    await apiPatchTemplate("t1", { name: "x" }, { ifMatch: "2026-01-01T00:00:00.000Z" });
    await apiPatchTemplate("t1", { name: "x" });
    expect(seen).toEqual(['"2026-01-01T00:00:00.000Z"', null]);
  });

  const FIXED = "Шаблон изменён в другом окне или другим администратором";
  it.each([
    [
      "the backend's message",
      () => json({ message: "Шаблон изменён коллегой" }, 412),
      "Шаблон изменён коллегой",
    ],
    ["a fixed message when the answer has none", () => json({ message: 5 }, 412), FIXED],
    [
      "a fixed message when the answer is not JSON",
      () => new Response("<html>", { status: 412 }),
      FIXED,
    ],
  ])("fails on 412 with a TemplateVersionConflict carrying %s", async (_, answer, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    answerWith(answer);
    const failure = apiPatchTemplate("t1", { name: "x" }, { ifMatch: "v1" });
    await expect(failure).rejects.toBeInstanceOf(TemplateVersionConflict);
    await expect(failure).rejects.toThrow(message);
  });
});
