import { json, reply, sent, startMockApi, status } from "./mockApi";
import { createSheet, listTemplateSheets, updateSheet } from "./sheets";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const sheet = (id: string, template_id: string) => ({
  id,
  name: "L",
  cells: { A1: 1 },
  template_id,
  created_at: "c",
  updated_at: "u",
});

it("sends every sheets request with the JSON header", async () => {
  reply("POST", "/sheets/", json({ id: "s1" }));
  reply("GET", "/sheets/", json({ sheets: [sheet("s1", "t"), sheet("s2", "u")] }));
  reply("PATCH", "/sheets/s1", json({ ok: true }));
  await expect(createSheet({ name: "L", cells: { A1: 1 }, template_id: "t" })).resolves.toEqual({
    id: "s1",
  });
  await expect(listTemplateSheets("t")).resolves.toEqual({ sheets: [sheet("s1", "t")] });
  await updateSheet("s1", { cells: {} });
  expect(sent).toEqual([
    {
      method: "POST",
      path: "/api/sheets/",
      contentType: "application/json",
      body: { name: "L", cells: { A1: 1 }, template_id: "t" },
    },
    { method: "GET", path: "/api/sheets/", contentType: "application/json", body: null },
    {
      method: "PATCH",
      path: "/api/sheets/s1",
      contentType: "application/json",
      body: { cells: {} },
    },
  ]);
});

describe("failures", () => {
  it("puts the backend's JSON details into the creation's inner error", async () => {
    reply("POST", "/sheets/", json({ detail: "name taken" }, 409));
    await expect(createSheet({ name: "L", cells: {}, template_id: "t" })).rejects.toThrow(
      new Error("Ошибка при создании листа на сервере"),
    );
    expect(console.error).toHaveBeenCalledWith("❌ Детали ошибки сервера:", {
      detail: "name taken",
    });
    expect(console.error).toHaveBeenCalledWith(
      "Ошибка при создании листа:",
      new Error('HTTP error! status: 409 - {"detail":"name taken"}'),
    );
  });

  it("says when the details cannot be read", async () => {
    reply("GET", "/sheets/", () => new Response("oops", { status: 500 }));
    await expect(listTemplateSheets("t")).rejects.toThrow(
      new Error("Ошибка при получении листов шаблона с сервера"),
    );
    expect(console.error).toHaveBeenCalledWith(
      "❌ Не удалось получить детали ошибки при получении листов",
    );
  });

  it("counts a 404 from the list as no sheets yet", async () => {
    reply("GET", "/sheets/", () => status(404));
    await expect(listTemplateSheets("t")).resolves.toEqual({ sheets: [] });
  });

  it("fails an update with its fixed message", async () => {
    reply("PATCH", "/sheets/s1", () => status(500));
    await expect(updateSheet("s1", { cells: {} })).rejects.toThrow(
      new Error("Ошибка при обновлении листа на сервере"),
    );
    expect(console.error).toHaveBeenCalledWith(
      "Ошибка при обновлении листа:",
      new Error("HTTP error! status: 500"),
    );
  });
});
