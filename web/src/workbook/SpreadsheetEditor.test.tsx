import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, waitFor } from "@testing-library/react";
import { json, reply, sent, startMockApi, status } from "@/api/mockApi";
import type { EngineHandle } from "./engineHandle";
import { SpreadsheetEditor } from "./SpreadsheetEditor";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});

const fileRecord = { id: "f1", name: "protocol.xlsx", template_id: "t", updated_at: "2026-01-01" };

function answerFile(cells: Record<string, unknown>, merged: unknown[] = []) {
  reply("GET", "/files/", json({ files: [fileRecord] }));
  reply("GET", "/files/f1", json({ file: { id: "f1", cells: { cells, merged } } }));
}

function sheetRecord(id: string, name: string, cells: Record<string, unknown>) {
  return { id, name, cells, template_id: "t", created_at: "", updated_at: "" };
}

async function renderHidden(props: Partial<Parameters<typeof SpreadsheetEditor>[0]> = {}) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  let handle: EngineHandle | null = null;
  render(
    <QueryClientProvider client={client}>
      <SpreadsheetEditor
        hidden
        templateId="t"
        onEngineReady={(ready) => {
          handle = ready;
        }}
        {...props}
      />
    </QueryClientProvider>,
  );
  await waitFor(() => expect(handle).not.toBeNull());
  return handle as unknown as EngineHandle;
}

describe("SpreadsheetEditor hidden", () => {
  it("hands out a handle over the file's cells with the saved sheets written over them", async () => {
    answerFile({ A1: "файл", A2: 2, A3: 3 });
    reply(
      "GET",
      "/sheets/",
      json({
        sheets: [
          sheetRecord("s1", "Report", { A2: 20 }),
          sheetRecord("s2", "Calculations", { B1: "=L!A2+L!A3" }),
        ],
      }),
    );
    const handle = await renderHidden();
    expect(handle.getCellValue("L", 0, 0)).toBe("файл");
    expect(handle.getCellValue("L", 1, 0)).toBe(20);
    expect(handle.getCellValue("R", 0, 1)).toBe(23);
    expect(handle.getAllModifiedCells()).toEqual({ L: { A2: 20 }, R: { B1: "=L!A2+L!A3" } });
  });

  it("computes what the protocol page writes through the handle", async () => {
    answerFile({ A1: 1 });
    reply("GET", "/sheets/", json({ sheets: [sheetRecord("s1", "R", { A1: "=L!B1*2" })] }));
    const handle = await renderHidden();
    act(() => {
      handle.setCellValueWithoutRecalc("L", 0, 1, "21");
      handle.debouncedRecalc();
      handle.updateRevision();
    });
    expect(handle.getCellValue("R", 0, 0)).toBe(42);
    expect(handle.getAllModifiedCells().L).toEqual({ B1: 21 });
  });

  it("falls back on the given template data when the template has no file", async () => {
    reply("GET", "/files/", json({ files: [] }));
    reply("GET", "/sheets/", status(404));
    const handle = await renderHidden({ templateData: { L: { C3: "из записи" } } });
    expect(handle.getCellValue("L", 2, 2)).toBe("из записи");
    expect(handle.getAllModifiedCells()).toEqual({});
  });

  it("loads the file alone when the saved sheets cannot be read", async () => {
    answerFile({ A1: 7 });
    reply("GET", "/sheets/", status(500));
    const handle = await renderHidden();
    expect(handle.getCellValue("L", 0, 0)).toBe(7);
  });

  it("keeps its save state current in place and tells its subscribers", async () => {
    answerFile({ A1: 1 });
    reply("GET", "/sheets/", json({ sheets: [] }));
    reply("POST", "/sheets/", json({ id: "new" }, 201));
    const handle = await renderHidden();
    const listener = vi.fn();
    handle.subscribe(listener);
    act(() => handle.setCellValue("L", 0, 0, "2"));
    await waitFor(() => expect(handle.hasUnsavedChanges).toBe(true));
    let saved = false;
    await act(async () => {
      saved = await handle.manualSave();
    });
    expect(saved).toBe(true);
    expect(sent.filter((request) => request.method === "POST").map((r) => r.body)).toEqual([
      { name: "L", cells: { A1: 2 }, template_id: "t" },
    ]);
    expect(listener).toHaveBeenCalled();
  });
});
