import { HttpResponse } from "msw";
import { json, reply, sent, startMockApi, status } from "@/api/mockApi";
import type { WorkbookData } from "@/engine";
import { createProtocol } from "./createProtocol";
import { saveFile } from "./saveFile";
import { loadedEngine } from "./testEngine";

vi.mock("./saveFile", () => ({ saveFile: vi.fn() }));

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.mocked(saveFile).mockClear();
});

const FILES = {
  files: [
    { id: "old", name: "a.xlsx", template_id: "t1", updated_at: "2026-01-01T00:00:00Z" },
    { id: "f2", name: "b.xlsx", template_id: "t1", updated_at: "2026-02-01T00:00:00Z" },
    { id: "x", name: "c.xlsx", template_id: "t2", updated_at: "2026-03-01T00:00:00Z" },
  ],
};

function creation(
  changes: WorkbookData = { R: { A1: "Протокол 12/5", A2: "A1:H40" }, L: { B2: "=A1*2" } },
) {
  const engine = loadedEngine({ L: { A1: 1 } }, changes);
  const toast = { success: vi.fn(), error: vi.fn() };
  return { engine, toast, templateId: "t1", elements: [], values: {} };
}

it("posts the changed report cells for the latest file and downloads under R!A1's name", async () => {
  reply("GET", "/files/", json(FILES));
  reply(
    "POST",
    "/protocols/",
    () =>
      new HttpResponse(new Uint8Array([80, 75]), {
        headers: { "Content-Disposition": 'attachment; filename="protocol-1.xlsx"' },
      }),
  );
  const run = creation();
  await expect(createProtocol(run)).resolves.toBe(true);
  expect(sent.find(({ method }) => method === "POST")?.body).toEqual({
    cells_to_update: { B2: 2 },
    file_id: "f2",
    template_id: "t1",
    print_area: "A1:H40",
  });
  const [file, name] = vi.mocked(saveFile).mock.calls[0];
  expect(new Uint8Array(await file.arrayBuffer())).toEqual(new Uint8Array([80, 75]));
  expect(name).toBe("Протокол 12_5.xlsx");
  expect(run.toast.success).toHaveBeenCalledWith("Протокол создан и загружен!");
  run.engine.stop();
});

it("takes the backend's name when R!A1 is empty", async () => {
  reply("GET", "/files/", json(FILES));
  reply(
    "POST",
    "/protocols/",
    () =>
      new HttpResponse("x", {
        headers: { "Content-Disposition": "attachment; filename=P-17.xlsx" },
      }),
  );
  const run = creation({ R: { A1: "" }, L: {} });
  await createProtocol(run);
  expect(vi.mocked(saveFile).mock.calls[0][1]).toBe("P-17.xlsx");
  run.engine.stop();
});

it.each([
  ["no engine yet", null, () => json(FILES), "Движок ещё не инициализирован", 0],
  [
    "no live file",
    undefined,
    () => json({ files: [] }),
    "Не найден исходный файл Excel для шаблона",
    0,
  ],
  // A list that could not be read says nothing about the template's files.
  ["a refused file list", undefined, () => status(500), "Ошибка при создании протокола", 0],
  ["a refused protocol", undefined, () => json(FILES), "Ошибка при создании протокола", 1],
])("reports %s and downloads nothing", async (_case, engine, files, message, posts) => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  reply("GET", "/files/", files);
  reply("POST", "/protocols/", () => status(500));
  const run = creation();
  await expect(
    createProtocol({ ...run, engine: engine === null ? null : run.engine }),
  ).resolves.toBe(false);
  expect(run.toast.error).toHaveBeenCalledWith(message);
  expect(sent.filter(({ method }) => method === "POST")).toHaveLength(posts);
  expect(saveFile).not.toHaveBeenCalled();
  run.engine.stop();
});
