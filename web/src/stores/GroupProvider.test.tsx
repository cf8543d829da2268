import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { json, reply, sent, startMockApi } from "@/api/mockApi";
import { GroupProvider, useGroupContext } from "./GroupProvider";

startMockApi();

function renderStore() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <GroupProvider>{children}</GroupProvider>
    </QueryClientProvider>
  );
  return renderHook(() => useGroupContext(), { wrapper });
}

const group = (id: string, order: number) => ({ id, name: `Группа ${id}`, order });

it("holds the groups by ascending order and finds one by id", async () => {
  reply("GET", "/groups/", json({ groups: [group("c", 3), group("a", 1), group("b", 2)] }));
  const view = renderStore();
  await waitFor(() => expect(view.result.current.groups).toHaveLength(3));
  expect(view.result.current.groups.map((g) => g.order)).toEqual([1, 2, 3]);
  expect(view.result.current.getGroupById("b")).toEqual(group("b", 2));
  expect(view.result.current.getGroupById("z")).toBeUndefined();
});

it("addGroup resolves to the created group read back from the list, then reloads", async () => {
  reply("GET", "/groups/", json({ groups: [group("a", 1), group("n", 2)] }));
  reply("POST", "/groups/", json({ id: "n" }));
  const view = renderStore();
  await waitFor(() => expect(view.result.current.isLoading).toBe(false));
  await act(async () => {
    await expect(view.result.current.addGroup({ name: "Новая" })).resolves.toEqual(group("n", 2));
  });
  await waitFor(() => expect(sent.filter((r) => r.method === "GET")).toHaveLength(3));
});

it("addGroup fails when the new id is missing from the reread list", async () => {
  reply("GET", "/groups/", json({ groups: [] }));
  reply("POST", "/groups/", json({ id: "n" }));
  const view = renderStore();
  await act(() =>
    expect(view.result.current.addGroup({ name: "Новая" })).rejects.toThrow(
      "Группа не найдена после создания",
    ),
  );
  await waitFor(() =>
    expect(view.result.current.error?.message).toBe("Группа не найдена после создания"),
  );
});

it("fails outside its provider", () => {
  expect(() => renderHook(() => useGroupContext())).toThrow(
    "useGroupContext must be used within a GroupProvider",
  );
});
