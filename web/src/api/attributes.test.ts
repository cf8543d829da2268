import { apiCreateAttribute, apiListAttributes } from "./attributes";
import { json, reply, sent, startMockApi, status } from "./mockApi";

startMockApi();

it("lists without extra headers and counts an answer without the member as empty", async () => {
  reply("GET", "/attributes/", json({}));
  await expect(apiListAttributes()).resolves.toEqual([]);
  expect(sent).toEqual([
    { method: "GET", path: "/api/attributes/", contentType: null, body: null },
  ]);
});

it("creates with a JSON body", async () => {
  reply("POST", "/attributes/", json({ id: "a1" }));
  await expect(apiCreateAttribute({ name: "Тип", is_required: true })).resolves.toEqual({
    id: "a1",
  });
  expect(sent[0]).toMatchObject({
    contentType: "application/json",
    body: { name: "Тип", is_required: true },
  });
});

it.each([
  ["list", () => apiListAttributes(), "GET"],
  ["create", () => apiCreateAttribute({ name: "x", is_required: false }), "POST"],
])("%s fails with the plain status and writes nothing to the console", async (_, call, method) => {
  const consoleError = vi.spyOn(console, "error");
  reply(method, "/attributes/", () => status(404));
  await expect(call()).rejects.toThrow(new Error("HTTP error! status: 404"));
  expect(consoleError).not.toHaveBeenCalled();
});
