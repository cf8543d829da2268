import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { useLatestTemplateFile, useFileData } from "./fileQueries";
import { json, reply, startMockApi } from "./mockApi";
import { useCreateSheet, useTemplateSheets, useUpdateSheet } from "./sheetQueries";
import type { SavedSheet } from "./sheets";

startMockApi();

function renderWithClient<T>(hook: () => T) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return { client, ...renderHook(hook, { wrapper }) };
}

const sheet: SavedSheet = {
  id: "s1",
  name: "L",
  cells: { A1: 1 },
  template_id: "t",
  created_at: "2025-01-01T00:00:00.000Z",
  updated_at: "2025-01-01T00:00:00.000Z",
};

it.each<[string, () => unknown, string[], number, number]>([
  ["useTemplateSheets", () => useTemplateSheets("t"), ["sheets", "template", "t"], 60_000, 300_000],
  [
    "useLatestTemplateFile",
    () => useLatestTemplateFile("t"),
    ["files", "template", "t", "latest"],
    300_000,
    600_000,
  ],
  ["useFileData", () => useFileData("f"), ["files", "data", "f"], 600_000, 1_800_000],
])("%s caches under its key with its staleness and cache time", (_, hook, key, stale, gc) => {
  reply("GET", "/sheets/", json({ sheets: [] }));
  reply("GET", "/files/", json({ files: [] }));
  reply("GET", "/files/f", json({ file: { id: "f", cells: { cells: {} } } }));
  const { client } = renderWithClient(hook);
  const options = client.getQueryCache().find({ queryKey: key, exact: true })?.options;
  expect(options).toMatchObject({ staleTime: stale, gcTime: gc });
});

it("does not refetch the sheets on window focus", () => {
  reply("GET", "/sheets/", json({ sheets: [] }));
  const { client } = renderWithClient(() => useTemplateSheets("t"));
  const query = client.getQueryCache().find({ queryKey: ["sheets", "template", "t"] });
  expect(query?.observers[0].options.refetchOnWindowFocus).toBe(false);
});

it("appends a created sheet to its template's cached list", async () => {
  reply("GET", "/sheets/", json({ sheets: [sheet] }));
  reply("POST", "/sheets/", json({ id: "s2" }));
  const { result, client } = renderWithClient(() => ({
    list: useTemplateSheets("t"),
    create: useCreateSheet(),
  }));
  await waitFor(() => expect(result.current.list.data?.sheets).toHaveLength(1));
  reply("GET", "/sheets/", () => new Promise(() => {}));
  await act(() =>
    result.current.create.mutateAsync({ name: "R", cells: { B2: 2 }, template_id: "t" }),
  );
  const cached = client.getQueryData<{ sheets: SavedSheet[] }>(["sheets", "template", "t"]);
  expect(cached?.sheets[1]).toMatchObject({
    id: "s2",
    name: "R",
    cells: { B2: 2 },
    template_id: "t",
  });
  expect(Date.parse(cached!.sheets[1].created_at)).not.toBeNaN();
});

it("merges an update into a cached detail and its template's list", async () => {
  reply("PATCH", "/sheets/s1", json({ ok: true }));
  const { result, client } = renderWithClient(() => useUpdateSheet());
  client.setQueryData(["sheets", "detail", "s1"], { sheet });
  client.setQueryData(["sheets", "template", "t"], { sheets: [sheet] });
  await act(() => result.current.mutateAsync({ sheetId: "s1", data: { cells: { A1: 9 } } }));
  const detail = client.getQueryData<{ sheet: SavedSheet }>(["sheets", "detail", "s1"]);
  const list = client.getQueryData<{ sheets: SavedSheet[] }>(["sheets", "template", "t"]);
  expect(detail?.sheet.cells).toEqual({ A1: 9 });
  expect(list?.sheets[0]).toMatchObject({ name: "L", cells: { A1: 9 } });
  expect(list?.sheets[0].updated_at).not.toBe(sheet.updated_at);
});
