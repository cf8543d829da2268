import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { ToastProvider } from "@/ui/toast";
import { json, reply, sent, startMockApi, status } from "./mockApi";
import {
  useCreateStandard,
  useDeleteStandard,
  useStandards,
  useUpdateStandard,
} from "./standardQueries";
import { createStandard, deleteStandard, getStandards, updateStandard } from "./standards";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
});

const input = {
  name: "Гиря 1 кг",
  protocol_name: "Гиря",
  registry_number: "123-45",
  range: "1 кг",
  accuracy: "F1",
  valid_until: "2026-12-31",
};

describe("requests", () => {
  it("sends bodies as JSON and reads without headers", async () => {
    reply("GET", "/standards/", json({ standards: [] }));
    reply("POST", "/standards/", json({ id: "s1" }));
    reply("PATCH", "/standards/s1", json({}));
    reply("DELETE", "/standards/s1", json({ success: true }));
    await getStandards();
    await createStandard(input);
    await updateStandard("s1", input);
    await deleteStandard("s1");
    expect(sent.map((r) => [r.method, r.path, r.contentType, r.body])).toEqual([
      ["GET", "/api/standards/", null, null],
      ["POST", "/api/standards/", "application/json", input],
      ["PATCH", "/api/standards/s1", "application/json", input],
      ["DELETE", "/api/standards/s1", null, null],
    ]);
    expect(console.log).toHaveBeenCalledWith("getStandards", "/api");
  });

  it.each([
    ["GET", "/standards/", () => getStandards(), "Failed to fetch standards"],
    ["POST", "/standards/", () => createStandard(input), "Failed to create standard"],
    ["PATCH", "/standards/s1", () => updateStandard("s1", input), "Failed to update standard"],
    ["DELETE", "/standards/s1", () => deleteStandard("s1"), "Failed to delete standard"],
  ])("%s %s fails with its fixed message", async (method, path, call, message) => {
    reply(method, path, () => status(400));
    await expect(call()).rejects.toThrow(new Error(message));
  });

  it("fails a deletion answered without JSON, with the platform's parse message", async () => {
    reply("DELETE", "/standards/s1", () => new Response(null, { status: 200 }));
    await expect(deleteStandard("s1")).rejects.toThrow(SyntaxError);
  });
});

function renderWithStore<T>(hook: () => T) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ToastProvider>{children}</ToastProvider>
    </QueryClientProvider>
  );
  return { client, ...renderHook(hook, { wrapper }) };
}

describe("hooks", () => {
  it("useStandards gives an empty list for an answer without standards", async () => {
    reply("GET", "/standards/", json({}));
    const { result } = renderWithStore(() => useStandards());
    await waitFor(() => expect(result.current.data).toEqual([]));
  });

  it("a created standard refetches the list, notifies, then runs the caller's success step", async () => {
    const stored = { id: "s1", ...input };
    reply("GET", "/standards/", json({ standards: [] }));
    const { result } = renderWithStore(() => ({
      list: useStandards(),
      create: useCreateStandard(),
    }));
    await waitFor(() => expect(result.current.list.data).toEqual([]));
    reply("GET", "/standards/", json({ standards: [stored] }));
    reply("POST", "/standards/", json({ id: "s1" }));
    const callerStep = vi.fn();
    act(() => result.current.create.mutate(input, { onSuccess: callerStep }));
    expect(await screen.findByText("Эталон успешно создан")).toBeInTheDocument();
    await waitFor(() => expect(result.current.list.data).toEqual([stored]));
    expect(callerStep).toHaveBeenCalled();
  });

  it("a refused change notifies with the failure's message", async () => {
    reply("PATCH", "/standards/s1", () => status(400));
    const { result } = renderWithStore(() => useUpdateStandard());
    act(() => result.current.mutate({ id: "s1", input }));
    expect(
      await screen.findByText("Ошибка обновления эталона: Failed to update standard"),
    ).toBeInTheDocument();
  });

  it("a deletion removes the single standard's cache entry and notifies", async () => {
    reply("DELETE", "/standards/s1", json({ success: true }));
    reply("GET", "/standards/", json({ standards: [] }));
    const { result, client } = renderWithStore(() => useDeleteStandard());
    client.setQueryData(["standards", "s1"], { id: "s1" });
    act(() => result.current.mutate("s1"));
    expect(await screen.findByText("Эталон успешно удален")).toBeInTheDocument();
    expect(client.getQueryData(["standards", "s1"])).toBeUndefined();
  });
});
