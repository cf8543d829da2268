import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import { http, HttpResponse } from "msw";
import type { ReactNode } from "react";
import { useFileData } from "./fileQueries";
import { getFileData, getLatestTemplateFile, listTemplateFiles, uploadTemplateFile } from "./files";
import { json, mockServer, reply, sent, startMockApi, status } from "./mockApi";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const file = (id: string, template_id: string, updated_at: string, deleted_at?: string) => ({
  id,
  name: `${id}.xlsx`,
  template_id,
  updated_at,
  deleted_at,
});

describe("uploadTemplateFile", () => {
  it("posts one multipart part named file and turns the answer into file data", async () => {
    let part: FormDataEntryValue | null = null;
    let contentType: string | null = null;
    mockServer.use(
      http.post("*/api/files/upload", async ({ request }) => {
        expect(new URL(request.url).search).toBe("?template_id=t%201");
        contentType = request.headers.get("Content-Type");
        part = (await request.formData()).get("file");
        return HttpResponse.json({
          file_id: "f1",
          cells: { cells: { A1: "Протокол", B2: 5 }, merged: [{ from: "A1", to: "C2" }] },
        });
      }),
    );
    const chosen = new File(["xlsx"], "t.xlsx");
    const data = await uploadTemplateFile(chosen, "t 1");
    expect(contentType).toMatch(/^multipart\/form-data; boundary=/);
    // jsdom's File does not survive Node's fetch intact; the integration test checks the content.
    expect(part).not.toBeNull();
    expect(data).toEqual({
      fileId: "f1",
      data: { A1: "Протокол", B2: 5 },
      mergedCells: [
        { from: "A1", to: "C2", value: "Протокол", startRow: 0, startCol: 0, endRow: 1, endCol: 2 },
      ],
    });
  });

  it("reports a refused upload with its fixed message", async () => {
    reply("POST", "/files/upload", () => status(500));
    await expect(uploadTemplateFile(new File([""], "x.xlsx"), "t")).rejects.toThrow(
      new Error("Ошибка при загрузке файла на сервер"),
    );
    expect(console.error).toHaveBeenCalledWith("Ошибка при загрузке файла:", expect.any(Error));
  });
});

describe("listing and the latest file", () => {
  const files = [
    file("old", "t", "2025-01-01T00:00:00Z"),
    file("new", "t", "2025-02-01T00:00:00Z"),
    file("gone", "t", "2025-03-01T00:00:00Z", "2025-03-02T00:00:00Z"),
    file("other", "u", "2025-04-01T00:00:00Z"),
  ];

  it("keeps the template's live files and picks the most recently updated", async () => {
    reply("GET", "/files/", json({ files }));
    expect((await listTemplateFiles("t")).map((f) => f.id)).toEqual(["old", "new"]);
    expect((await getLatestTemplateFile("t"))?.id).toBe("new");
    expect(sent[0]).toMatchObject({ method: "GET", path: "/api/files/", contentType: null });
  });

  it("keeps the listed order among equal times and gives none without files", async () => {
    const same = "2025-01-01T00:00:00Z";
    reply("GET", "/files/", json({ files: [file("a", "t", same), file("b", "t", same)] }));
    expect((await getLatestTemplateFile("t"))?.id).toBe("a");
    expect(await getLatestTemplateFile("nobody")).toBeNull();
  });

  it("answers none instead of failing when the list cannot be read", async () => {
    reply("GET", "/files/", () => status(502));
    await expect(listTemplateFiles("t")).rejects.toThrow(new Error("Ошибка при получении файлов"));
    await expect(getLatestTemplateFile("t")).resolves.toBeNull();
    expect(console.error).toHaveBeenCalledWith(
      "Ошибка при получении последнего файла:",
      expect.any(Error),
    );
  });
});

describe("getFileData", () => {
  it("builds merged areas, with zero bounds for corners that do not parse", async () => {
    reply(
      "GET",
      "/files/f1",
      json({
        file: {
          id: "f1",
          cells: {
            cells: { B2: 7 },
            merged: [
              { from: "B2", to: "A1" },
              { from: "x", to: "C3" },
            ],
          },
        },
      }),
    );
    expect((await getFileData("f1")).mergedCells).toEqual([
      { from: "B2", to: "A1", value: 7, startRow: 0, startCol: 0, endRow: 1, endCol: 1 },
      { from: "x", to: "C3", value: "", startRow: 0, startCol: 0, endRow: 0, endCol: 0 },
    ]);
  });

  it.each([
    [{}, "Файл не найден"],
    [{ file: { id: "f1" } }, "Данные файла не содержат информации о ячейках"],
  ])("fails with the fixed message for %j, logging the reason", async (answer, reason) => {
    reply("GET", "/files/f1", json(answer));
    await expect(getFileData("f1")).rejects.toThrow(new Error("Ошибка при получении данных файла"));
    expect(console.error).toHaveBeenCalledWith(
      "Ошибка при получении данных файла:",
      new Error(reason),
    );
  });
});

it("useFileData stays idle without a file id", () => {
  const client = new QueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const { result } = renderHook(() => useFileData(undefined), { wrapper });
  expect(result.current.fetchStatus).toBe("idle");
  expect(client.getQueryCache().find({ queryKey: ["files", "data", ""] })).toBeDefined();
  expect(sent).toEqual([]);
});
