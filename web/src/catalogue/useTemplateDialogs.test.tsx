import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import { http } from "msw";
import type { ReactNode } from "react";
import { json, mockServer, reply, sent, startMockApi } from "@/api/mockApi";
import type { TemplateWire } from "@/api/templates";
import { TemplateProvider } from "@/stores/TemplateProvider";
import { ToastProvider } from "@/ui/toast";
import { useTemplateDialogs } from "./useTemplateDialogs";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const voltmeter: TemplateWire = {
  id: "7",
  name: "Вольтметр В7-78",
  description: "Цифровой",
  elements: {},
  group_id: "g",
  order: 3000,
  created_at: "2026-01-01T00:00:00.000Z",
  updated_at: "2026-01-02T00:00:00.000Z",
  attributes: [
    {
      attribute_id: "r",
      attribute_name: "Номер в госреестре",
      is_required: true,
      value: "12345-67",
      created_at: "2026-01-01T00:00:00.000Z",
      updated_at: "2026-01-01T00:00:00.000Z",
    },
  ],
};

async function renderDialogs() {
  reply("GET", "/templates/", json({ templates: [voltmeter] }));
  reply("GET", "/templates/7", json({ template: voltmeter }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ToastProvider>
        <TemplateProvider>{children}</TemplateProvider>
      </ToastProvider>
    </QueryClientProvider>
  );
  const view = renderHook(() => useTemplateDialogs([]), { wrapper });
  await waitFor(() => expect(sent.some((r) => r.path === "/api/templates/")).toBe(true));
  await waitFor(() => expect(view.result.current.openCopy).toBeDefined());
  return view;
}

it("fills the copy dialog from the source and its stored attribute values", async () => {
  const view = await renderDialogs();
  await waitFor(() => {
    act(() => view.result.current.openCopy("7"));
    expect(view.result.current.copy.open).toBe(true);
  });
  expect(view.result.current.copy).toMatchObject({
    name: "Вольтметр В7-78 (копия)",
    description: "Цифровой",
    groupId: "g",
    copyFirstSheetEmpty: false,
  });
  await waitFor(() =>
    expect(view.result.current.copy.attributeValues).toEqual([
      { attributeId: "r", value: "12345-67" },
    ]),
  );
});

it("sends an edit checked against the version read, and keeps the dialog open when it was refused", async () => {
  const view = await renderDialogs();
  await waitFor(() => {
    act(() => view.result.current.openEdit("7"));
    expect(view.result.current.edit.open).toBe(true);
  });
  act(() => view.result.current.setEdit((edit) => ({ ...edit, name: "Вольтметр В7-78М" })));
  let ifMatch: string | null = null;
  mockServer.use(
    http.patch("*/api/templates/7", ({ request }) => {
      ifMatch = request.headers.get("If-Match");
      return json({ message: "Шаблон изменён" }, 412);
    }),
  );
  const listReads = () => sent.filter((r) => r.method === "GET" && r.path === "/api/templates/");
  const readsBefore = listReads().length;
  await act(() => view.result.current.submitEdit());
  expect(ifMatch).toBe('"2026-01-02T00:00:00.000Z"');
  expect(view.result.current.edit).toMatchObject({ open: true, name: "Вольтметр В7-78М" });
  await waitFor(() => expect(listReads().length).toBe(readsBefore + 1));
});

it("sends no edit or copy before the stored attribute values arrive, which it would erase", async () => {
  const view = await renderDialogs();
  let answer: () => void = () => {};
  const held = new Promise<void>((resolve) => (answer = resolve));
  let writes = 0;
  const written = () => {
    writes += 1;
    return json({ message: "Записано" }, 500);
  };
  mockServer.use(
    http.get("*/api/templates/7", async () => {
      await held;
      return json({ template: voltmeter });
    }),
    http.patch("*/api/templates/7", written),
    http.post("*/api/templates/copy", written),
  );
  await waitFor(() => {
    act(() => view.result.current.openEdit("7"));
    expect(view.result.current.edit.open).toBe(true);
  });
  act(() => view.result.current.openCopy("7"));
  expect(view.result.current.edit.readingValues).toBe(true);
  expect(view.result.current.copy.readingValues).toBe(true);
  await act(() => view.result.current.submitEdit());
  await act(() => view.result.current.submitCopy());
  expect(writes).toBe(0);
  answer();
  await waitFor(() => expect(view.result.current.copy.readingValues).toBe(false));
  expect(view.result.current.copy.attributeValues).toEqual([
    { attributeId: "r", value: "12345-67" },
  ]);
});

it("keeps the stored attribute values when they could not be read and none were entered", async () => {
  const view = await renderDialogs();
  reply("GET", "/templates/7", json({ message: "Сервер недоступен" }, 502));
  reply("PATCH", "/templates/7", json({ id: "7", success: true, updated_at: "v2" }));
  reply("POST", "/templates/copy", json({ new_template_id: "8" }, 201));
  await waitFor(() => {
    act(() => view.result.current.openEdit("7"));
    expect(view.result.current.edit.open).toBe(true);
  });
  await waitFor(() => expect(view.result.current.edit.readingValues).toBe(false));
  await act(() => view.result.current.submitEdit());
  act(() => view.result.current.openCopy("7"));
  await waitFor(() => expect(view.result.current.copy.readingValues).toBe(false));
  await act(() => view.result.current.submitCopy());
  const edit = sent.find((request) => request.method === "PATCH");
  expect(edit?.body).toMatchObject({ name: "Вольтметр В7-78" });
  expect(edit?.body).not.toHaveProperty("attributes");
  const copy = sent.find((request) => request.path === "/api/templates/copy");
  expect(copy?.body).toMatchObject({ new_attributes: null });
});
