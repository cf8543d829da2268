import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import type { Group } from "@/api/groups";
import { json, reply, sent, startMockApi, status } from "@/api/mockApi";
import type { Template } from "@/api/templateConversion";
import { template } from "./catalogueFixtures";
import { EXPANDED_STATE_KEY } from "./expandedState";
import { useOrderChanges } from "./useOrderChanges";

startMockApi();

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  localStorage.clear();
});

function renderOrderChanges(templates: Template[], groups: Group[] = []) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return renderHook(
    (props: { templates: Template[]; groups: Group[] }) =>
      useOrderChanges(props.templates, props.groups),
    { wrapper, initialProps: { templates, groups } },
  );
}

const stored = [template("G", 5, "a"), template("C", 5, "a"), template("O", 5, "a")];

function recordOneOfEachKind(view: ReturnType<typeof renderOrderChanges>) {
  act(() => {
    view.result.current.applyOrderChange("G", 5, null);
    view.result.current.applyOrderChange("C", 6, "b");
    view.result.current.applyOrderChange("O", 6, "a");
  });
}

describe("saving the order", () => {
  it("sends the group move, the combined update, then the order, and ends with nothing pending", async () => {
    reply("PATCH", "/templates/C", json({ id: "C", success: true }));
    const calls: string[] = [];
    const view = renderOrderChanges(stored);
    recordOneOfEachKind(view);
    expect(view.result.current.changedCount).toBe(3);
    await act(() =>
      view.result.current.saveOrderChanges(
        async (id, order) => void calls.push(`order ${id} ${order}`),
        async (id, group) => void calls.push(`group ${id} ${group}`),
      ),
    );
    expect(calls).toEqual(["group G null", "order O 6"]);
    expect(sent).toEqual([
      expect.objectContaining({
        method: "PATCH",
        path: "/api/templates/C",
        body: { name: "Шаблон C", group_id: "b", order: 6 },
      }),
    ]);
    expect(view.result.current.hasUnsavedChanges).toBe(false);
    expect(view.result.current.lastSaveError).toBeNull();
    expect(view.result.current.isSaving).toBe(false);
  });

  it("keeps every change pending when the combined update fails, and sends no order", async () => {
    reply("PATCH", "/templates/C", status(500));
    const orders = vi.fn(async () => {});
    const view = renderOrderChanges(stored);
    recordOneOfEachKind(view);
    await act(() => view.result.current.saveOrderChanges(orders, async () => {}));
    expect(orders).not.toHaveBeenCalled();
    expect(view.result.current.changedCount).toBe(3);
    expect(view.result.current.lastSaveError).toBe("Ошибка при обновлении шаблона на сервере");

    act(() => view.result.current.clearError());
    expect(view.result.current.lastSaveError).toBeNull();
    expect(view.result.current.changedCount).toBe(3);
  });

  it("names an unknown failure, and a combined change of a template gone from the store", async () => {
    const view = renderOrderChanges(stored);
    act(() => view.result.current.applyOrderChange("O", 7, "a"));
    await act(() =>
      view.result.current.saveOrderChanges(
        () => Promise.reject("нет"),
        async () => {},
      ),
    );
    expect(view.result.current.lastSaveError).toBe("Неизвестная ошибка при сохранении изменений");

    act(() => view.result.current.applyOrderChange("C", 1, "z"));
    view.rerender({ templates: stored.filter((t) => t.id !== "C"), groups: [] });
    await act(() =>
      view.result.current.saveOrderChanges(
        async () => {},
        async () => {},
      ),
    );
    expect(view.result.current.lastSaveError).toBe("Template not found");
    expect(view.result.current.changedCount).toBe(2);
  });

  it("keeps a change recorded while the save runs for the next save", async () => {
    let finish = () => {};
    const gate = new Promise<void>((resolve) => (finish = resolve));
    const view = renderOrderChanges(stored);
    act(() => view.result.current.applyOrderChange("O", 7, "a"));
    let saving: Promise<void> = Promise.resolve();
    act(() => {
      saving = view.result.current.saveOrderChanges(
        () => gate,
        async () => {},
      );
    });
    act(() => view.result.current.applyOrderChange("G", 9, "a"));
    await act(async () => {
      finish();
      await saving;
    });
    const working = view.result.current.getTemplatesWithChanges();
    expect(working.find((t) => t.id === "G")?.order).toBe(9);
    expect(view.result.current.changedCount).toBe(1);
  });
});

describe("expanded sections", () => {
  it("remembers a collapsed section and forgets the sections of deleted groups", () => {
    localStorage.setItem(EXPANDED_STATE_KEY, JSON.stringify({ gone: false, ungrouped: true }));
    const groups = [{ id: "a", name: "А", order: 1 }];
    const view = renderOrderChanges(stored, groups);
    expect(JSON.parse(localStorage.getItem(EXPANDED_STATE_KEY)!)).toEqual({ ungrouped: true });
    expect(view.result.current.getGroupExpanded("a")).toBe(true);
    act(() => view.result.current.toggleGroupExpanded("a"));
    expect(view.result.current.getGroupExpanded("a")).toBe(false);
    act(() => view.result.current.toggleGroupExpanded(null));
    expect(view.result.current.getGroupExpanded(null)).toBe(false);
    expect(JSON.parse(localStorage.getItem(EXPANDED_STATE_KEY)!)).toEqual({
      ungrouped: false,
      a: false,
    });
  });

  it("keeps every key while the groups are not loaded, and starts expanded from bad storage", () => {
    localStorage.setItem(EXPANDED_STATE_KEY, JSON.stringify({ gone: false }));
    expect(renderOrderChanges(stored).result.current.getGroupExpanded("gone")).toBe(false);
    localStorage.setItem(EXPANDED_STATE_KEY, "[1, 2");
    const view = renderOrderChanges(stored);
    expect(view.result.current.getGroupExpanded("gone")).toBe(true);
    expect(console.warn).toHaveBeenCalledWith(
      "Ошибка при загрузке состояния групп из localStorage:",
      expect.any(Error),
    );
  });
});
