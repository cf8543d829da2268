import { listDeletedTemplates, restoreTemplate } from "./deletedTemplates";
import { json, networkFailure, reply, sent, startMockApi, status } from "./mockApi";

startMockApi();

const deleted = {
  id: "7",
  name: "Вольтметр",
  group_id: null,
  order: 1000,
  created_at: "2026-01-01T00:00:00Z",
  updated_at: "2026-01-02T00:00:00Z",
  deleted_at: "2026-01-03T00:00:00Z",
  attributes: [],
};

function quietConsole() {
  return vi.spyOn(console, "error").mockImplementation(() => {});
}

describe("deleted templates list", () => {
  it("reads the list with the JSON header", async () => {
    reply("GET", "/templates/deleted/", json({ templates: [deleted] }));
    await expect(listDeletedTemplates()).resolves.toEqual([deleted]);
    expect(sent).toEqual([
      {
        method: "GET",
        path: "/api/templates/deleted/",
        contentType: "application/json",
        body: null,
      },
    ]);
  });

  it.each([
    ["403", () => status(403), "Удалённые шаблоны может просматривать только администратор"],
    ["500", () => status(500), "Ошибка при получении удалённых шаблонов с сервера"],
    ["network failure", networkFailure, "Ошибка при получении удалённых шаблонов с сервера"],
    [
      "non-JSON answer",
      () => new Response("<html>", { status: 200 }),
      "Ошибка при получении удалённых шаблонов с сервера",
    ],
    [
      "answer without a list",
      () => json({ templates: "none" }),
      "Ошибка при получении удалённых шаблонов с сервера",
    ],
  ])("fails on a %s with a message to act on", async (_, answer, message) => {
    const consoleError = quietConsole();
    reply("GET", "/templates/deleted/", answer);
    await expect(listDeletedTemplates()).rejects.toThrow(new Error(message));
    expect(consoleError).toHaveBeenCalledWith(
      "Ошибка при получении удалённых шаблонов:",
      expect.any(Error),
    );
  });
});

describe("restoring a template", () => {
  it("posts to the template's restore path", async () => {
    reply("POST", "/templates/a%2Fb/restore", json({ id: "a/b", success: true }));
    await expect(restoreTemplate("a/b")).resolves.toEqual({ id: "a/b", success: true });
    expect(sent).toEqual([
      {
        method: "POST",
        path: "/api/templates/a%2Fb/restore",
        contentType: "application/json",
        body: null,
      },
    ]);
  });

  it.each([
    [403, "Восстанавливать шаблоны может только администратор"],
    [404, "Шаблон не найден"],
    [409, "Шаблон уже восстановлен"],
    [502, "Ошибка при восстановлении шаблона на сервере"],
  ])("fails on status %d with %j", async (code, message) => {
    const consoleError = quietConsole();
    reply("POST", "/templates/7/restore", () => json({ message: "x" }, code));
    await expect(restoreTemplate("7")).rejects.toThrow(new Error(message));
    expect(String(consoleError.mock.calls[0][1])).toContain(`HTTP error! status: ${code}`);
  });

  it("fails on a network failure with the operation's message", async () => {
    quietConsole();
    reply("POST", "/templates/7/restore", networkFailure);
    await expect(restoreTemplate("7")).rejects.toThrow(
      "Ошибка при восстановлении шаблона на сервере",
    );
  });
});
