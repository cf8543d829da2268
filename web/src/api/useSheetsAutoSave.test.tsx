import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { json, reply, sent, startMockApi, status } from "./mockApi";
import type { SavedSheet, SheetCellMaps } from "./sheets";
import { useSheetsAutoSave, type SheetsAutoSaveOptions } from "./useSheetsAutoSave";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const saved = (id: string, name: string, cells: SavedSheet["cells"]): SavedSheet => ({
  id,
  name,
  cells,
  template_id: "t",
  created_at: "c",
  updated_at: "u",
});

interface Props {
  data: SheetCellMaps;
  revision: number;
  calculating?: boolean;
}

async function renderSave(
  savedSheets: SavedSheet[],
  initial: Props,
  options: SheetsAutoSaveOptions = { enableAutoSave: false },
  createStatus = 200,
) {
  reply("GET", "/sheets/", json({ sheets: savedSheets }));
  reply("POST", "/sheets/", json({ id: "new" }, createStatus));
  reply("PATCH", "/sheets/:id", json({ ok: true }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const view = renderHook(
    ({ data, revision, calculating = false }: Props) =>
      useSheetsAutoSave(() => data, calculating, revision, { templateId: "t", ...options }),
    { wrapper, initialProps: initial },
  );
  await waitFor(() => expect(view.result.current.isLoading).toBe(false));
  return view;
}

const writes = () =>
  sent
    .filter((r) => r.method !== "GET")
    .map((r) => `${r.method} ${r.path} ${JSON.stringify(r.body)}`)
    .sort();

describe("saving", () => {
  it("creates L and R on the first save and records the revision", async () => {
    const view = await renderSave([], { data: { L: { A1: 1 }, R: { B2: "x" } }, revision: 3 });
    expect(view.result.current.hasUnsavedChanges).toBe(true);
    await act(() => view.result.current.manualSave());
    expect(writes()).toEqual([
      'POST /api/sheets/ {"name":"L","cells":{"A1":1},"template_id":"t"}',
      'POST /api/sheets/ {"name":"R","cells":{"B2":"x"},"template_id":"t"}',
    ]);
    expect(view.result.current.lastSavedRevision).toBe(3);
    expect(view.result.current.hasUnsavedChanges).toBe(false);
    view.rerender({ data: {}, revision: 4 });
    expect(view.result.current.isDataChanged).toBe(true);
  });

  it.each([
    { change: "a recalculation", after: { L: { A1: 1 } }, unsaved: false },
    { change: "an edit", after: { L: { A1: 2 } }, unsaved: true },
  ])("after $change during a save, unsaved changes are $unsaved", async ({ after, unsaved }) => {
    let releasePost: () => void = () => {};
    const posted = new Promise<void>((resolve) => (releasePost = resolve));
    const view = await renderSave([], { data: { L: { A1: 1 } }, revision: 3 });
    reply("POST", "/sheets/", async () => {
      await posted;
      return json({ id: "new" });
    });
    let saving: Promise<boolean> = Promise.resolve(false);
    act(() => {
      saving = view.result.current.manualSave();
    });
    await waitFor(() => expect(view.result.current.isSaving).toBe(true));
    view.rerender({ data: after, revision: 4 });
    releasePost();
    await act(() => saving);
    expect(view.result.current.hasUnsavedChanges).toBe(unsaved);
  });

  it("counts a recalculation that settles after the save as no change", async () => {
    const view = await renderSave([], { data: { L: { A1: 1 } }, revision: 3 });
    await act(() => view.result.current.manualSave());
    view.rerender({ data: { L: { A1: 1 } }, revision: 4 });
    expect(view.result.current.hasUnsavedChanges).toBe(false);
    view.rerender({ data: { L: { A1: 7 } }, revision: 5 });
    expect(view.result.current.hasUnsavedChanges).toBe(true);
  });

  it("updates saved sheets, emptying one whose changes were undone", async () => {
    const view = await renderSave([saved("sl", "L", { A1: 1 }), saved("sr", "R", { B1: 2 })], {
      data: { L: { A1: 5 } },
      revision: 2,
    });
    await act(() => view.result.current.manualSave());
    expect(writes()).toEqual([
      'PATCH /api/sheets/sl {"cells":{"A1":5}}',
      'PATCH /api/sheets/sr {"cells":{}}',
    ]);
  });

  it("empties an old 'Report' sheet and creates L beside it", async () => {
    const view = await renderSave([saved("old", "Report", { C3: 1 })], {
      data: { L: { A1: 1 } },
      revision: 1,
    });
    await act(() => view.result.current.manualSave());
    expect(writes()).toEqual([
      'PATCH /api/sheets/old {"cells":{}}',
      'POST /api/sheets/ {"name":"L","cells":{"A1":1},"template_id":"t"}',
    ]);
  });

  it("sends nothing when nothing differs from the file and no saved sheet holds cells", async () => {
    const view = await renderSave([saved("sl", "L", {})], { data: {}, revision: 5 });
    await act(() => view.result.current.manualSave());
    expect(writes()).toEqual([]);
    expect(view.result.current.hasUnsavedChanges).toBe(true);
  });

  // Otherwise the undone changes would come back with the saved sheets on the next opening.
  it("empties older saved cells once nothing differs from the file any more", async () => {
    const view = await renderSave([saved("sl", "L", { A1: 1 })], { data: {}, revision: 5 });
    await act(() => view.result.current.manualSave());
    expect(writes()).toEqual(['PATCH /api/sheets/sl {"cells":{}}']);
    expect(view.result.current.hasUnsavedChanges).toBe(false);
  });

  it("keeps the failure's message and the unsaved state when a request fails", async () => {
    const view = await renderSave([], { data: { L: { A1: 1 } }, revision: 1 }, undefined, 500);
    await act(() => view.result.current.manualSave());
    expect(view.result.current.lastSaveError).toBe("Ошибка при создании листа на сервере");
    expect(view.result.current.hasUnsavedChanges).toBe(true);
    act(() => view.result.current.clearError());
    expect(view.result.current.lastSaveError).toBeNull();
  });

  it("fetches a list that failed to load before saving, so an existing sheet is not duplicated", async () => {
    let listAnswers = 0;
    reply("GET", "/sheets/", () => {
      listAnswers += 1;
      return listAnswers === 1 ? status(500) : json({ sheets: [saved("sl", "L", { A1: 1 })] });
    });
    reply("PATCH", "/sheets/:id", json({ ok: true }));
    reply("POST", "/sheets/", json({ id: "new" }));
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>{children}</QueryClientProvider>
    );
    const { result } = renderHook(
      () =>
        useSheetsAutoSave(() => ({ L: { A1: 2 } }), false, 1, {
          templateId: "t",
          enableAutoSave: false,
        }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.lastSaveError).toBe("Ошибка загрузки листов"));
    await act(async () => expect(await result.current.manualSave()).toBe(true));
    expect(writes()).toEqual(['PATCH /api/sheets/sl {"cells":{"A1":2}}']);
    expect(result.current.lastSavedRevision).toBe(1);
  });

  it("does not save while the saved sheets cannot be listed", async () => {
    reply("GET", "/sheets/", () => status(500));
    reply("POST", "/sheets/", json({ id: "new" }));
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>{children}</QueryClientProvider>
    );
    const { result } = renderHook(
      () =>
        useSheetsAutoSave(() => ({ L: { A1: 2 } }), false, 1, {
          templateId: "t",
          enableAutoSave: false,
        }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.lastSaveError).toBe("Ошибка загрузки листов"));
    await act(async () => expect(await result.current.manualSave()).toBe(false));
    expect(writes()).toEqual([]);
    expect(result.current.lastSaveError).toBe("Ошибка загрузки листов");
    expect(result.current.hasUnsavedChanges).toBe(true);
  });

  it("treats a 404 list as no saved sheets and no error", async () => {
    reply("GET", "/sheets/", () => status(404));
    const client = new QueryClient();
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>{children}</QueryClientProvider>
    );
    const { result } = renderHook(
      () => useSheetsAutoSave(() => ({}), false, 1, { templateId: "t" }),
      {
        wrapper,
      },
    );
    await waitFor(() => expect(result.current.isLoading).toBe(false));
    expect(result.current.sheets).toEqual({});
    expect(result.current.lastSaveError).toBeNull();
    await expect(result.current.loadSheets()).resolves.toEqual({});
  });
});

describe("automatic saving", () => {
  const auto = { enableAutoSave: true, autoSaveDelay: 60 };

  it("saves once after the revision has been quiet for the delay, not while calculating", async () => {
    const view = await renderSave(
      [],
      { data: { L: { A1: 1 } }, revision: 1, calculating: true },
      auto,
    );
    view.rerender({ data: { L: { A1: 2 } }, revision: 2, calculating: true });
    await new Promise((resolve) => setTimeout(resolve, 150));
    expect(writes()).toEqual([]);
    view.rerender({ data: { L: { A1: 3 } }, revision: 3, calculating: false });
    await waitFor(() => expect(view.result.current.lastSavedRevision).toBe(3));
    expect(writes()).toEqual(['POST /api/sheets/ {"name":"L","cells":{"A1":3},"template_id":"t"}']);
  });

  it("waits for the saved sheets before saving, so an existing sheet is updated, not duplicated", async () => {
    let releaseList: () => void = () => {};
    const listed = new Promise<void>((resolve) => (releaseList = resolve));
    reply("GET", "/sheets/", async () => {
      await listed;
      return json({ sheets: [saved("sl", "L", { A1: 1 })] });
    });
    reply("PATCH", "/sheets/:id", json({ ok: true }));
    const client = new QueryClient();
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>{children}</QueryClientProvider>
    );
    const view = renderHook(
      () => useSheetsAutoSave(() => ({ L: { A1: 2 } }), false, 1, { templateId: "t", ...auto }),
      { wrapper },
    );
    await new Promise((resolve) => setTimeout(resolve, 150));
    expect(writes()).toEqual([]);
    releaseList();
    await waitFor(() => expect(view.result.current.lastSavedRevision).toBe(1));
    expect(writes()).toEqual(['PATCH /api/sheets/sl {"cells":{"A1":2}}']);
  });

  it("does not save while the saved sheets failed to load, which would duplicate them", async () => {
    reply("GET", "/sheets/", () => status(500));
    reply("POST", "/sheets/", json({ id: "new" }));
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>{children}</QueryClientProvider>
    );
    const view = renderHook(
      () => useSheetsAutoSave(() => ({ L: { A1: 2 } }), false, 1, { templateId: "t", ...auto }),
      { wrapper },
    );
    await waitFor(() => expect(view.result.current.lastSaveError).toBe("Ошибка загрузки листов"));
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(writes()).toEqual([]);
  });

  it("does not repeat a failed automatic save until the revision changes", async () => {
    const view = await renderSave([], { data: { L: { A1: 1 } }, revision: 1 }, auto, 500);
    await waitFor(() => expect(view.result.current.lastSaveError).not.toBeNull());
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(sent.filter((r) => r.method === "POST")).toHaveLength(1);
  });
});
