import { apiCreateGroup, apiDeleteGroup, apiListGroups, apiUpdateGroup } from "./groups";
import { json, networkFailure, reply, sent, startMockApi, status } from "./mockApi";

startMockApi();

const operations = [
  {
    name: "list",
    method: "GET",
    path: "/groups/",
    call: () => apiListGroups(),
    body: null,
    answer: { groups: [] },
    prefix: "Ошибка при получении групп:",
    message: "Ошибка при получении групп с сервера",
  },
  {
    name: "create",
    method: "POST",
    path: "/groups/",
    call: () => apiCreateGroup({ name: "Весы" }),
    body: { name: "Весы" },
    answer: { id: "g1" },
    prefix: "Ошибка при создании группы:",
    message: "Ошибка при создании группы на сервере",
  },
  {
    name: "update",
    method: "PATCH",
    path: "/groups/g1",
    call: () => apiUpdateGroup("g1", { name: "Гири" }),
    body: { name: "Гири" },
    answer: { updated: true },
    prefix: "Ошибка при обновлении группы:",
    message: "Ошибка при обновлении группы на сервере",
  },
  {
    name: "delete",
    method: "DELETE",
    path: "/groups/g1",
    call: () => apiDeleteGroup("g1"),
    body: null,
    answer: undefined,
    prefix: "Ошибка при удалении группы:",
    message: "Ошибка при удалении группы на сервере",
  },
];

describe.each(operations)("groups $name", (op) => {
  it("sends the JSON header and body", async () => {
    reply(op.method, op.path, op.answer === undefined ? () => status(204) : json(op.answer));
    await expect(op.call()).resolves.toEqual(op.answer);
    expect(sent).toEqual([
      { method: op.method, path: `/api${op.path}`, contentType: "application/json", body: op.body },
    ]);
  });

  it.each([
    ["status", () => status(500), "HTTP error! status: 500"],
    ["network", networkFailure, "fetch"],
  ])("wraps a %s failure in its own message", async (_, failure, inner) => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    reply(op.method, op.path, failure);
    await expect(op.call()).rejects.toThrow(new Error(op.message));
    expect(consoleError).toHaveBeenCalledWith(op.prefix, expect.any(Error));
    expect(String(consoleError.mock.calls[0][1])).toMatch(new RegExp(inner, "i"));
  });
});

it("deletes a group on a 2xx answer without a body", async () => {
  reply("DELETE", "/groups/g1", () => new Response("", { status: 200 }));
  await expect(apiDeleteGroup("g1")).resolves.toBeUndefined();
});
