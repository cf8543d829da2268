import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { http } from "msw";
import { json, mockServer, reply, sent, startMockApi, status } from "@/api/mockApi";
import { TemplateVersionConflict, type TemplateWire } from "@/api/templates";
import { TemplateProvider, useTemplateContext } from "./TemplateProvider";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const stored = (
  id: string,
  order: number | null,
  group_id: string | null = null,
): TemplateWire => ({
  id,
  name: `Шаблон ${id}`,
  group_id,
  order,
  created_at: "2025-01-01T00:00:00Z",
  updated_at: "2025-01-01T00:00:00Z",
  attributes: [],
});

function renderStore() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <TemplateProvider>{children}</TemplateProvider>
    </QueryClientProvider>
  );
  return renderHook(() => useTemplateContext(), { wrapper });
}

async function renderLoaded(list: TemplateWire[]) {
  reply("GET", "/templates/", json({ templates: list }));
  const view = renderStore();
  await waitFor(() => expect(view.result.current.isLoading).toBe(false));
  return view;
}

const patches = () =>
  sent.filter((r) => r.method === "PATCH").map((r) => ({ path: r.path, body: r.body }));
const orders = (view: Awaited<ReturnType<typeof renderLoaded>>) =>
  view.result.current.templates.map((t) => t.order);

describe("order repair on load", () => {
  it("numbers unordered templates after their group's largest order, group by group", async () => {
    reply("PATCH", "/templates/:id", json({ ok: true }));
    const view = await renderLoaded([stored("a", 0), stored("b", 3), stored("c", null, "g")]);
    expect(patches()).toEqual([
      { path: "/api/templates/a", body: { name: "Шаблон a", order: 4 } },
      { path: "/api/templates/c", body: { name: "Шаблон c", order: 1 } },
    ]);
    expect(orders(view)).toEqual([4, 3, 1]);
    expect(view.result.current.error).toBeNull();
  });

  it("sends nothing besides the list when every order is above 0", async () => {
    await renderLoaded([stored("a", 1), stored("b", 2, "g")]);
    expect(sent.map((r) => r.method)).toEqual(["GET"]);
  });

  it("keeps a template whose repair the backend refuses and continues with the next", async () => {
    reply("PATCH", "/templates/:id", json({ ok: true }));
    reply("PATCH", "/templates/a", () => status(500));
    const view = await renderLoaded([stored("a", 0), stored("b", null)]);
    expect(patches().map((p) => p.body)).toEqual([
      { name: "Шаблон a", order: 1 },
      { name: "Шаблон b", order: 2 },
    ]);
    expect(orders(view)).toEqual([0, 2]);
    expect(view.result.current.loadError).toBeNull();
  });

  it("neither renumbers negative orders nor counts them for the base", async () => {
    reply("PATCH", "/templates/:id", json({ ok: true }));
    const view = await renderLoaded([stored("a", -5), stored("b", 0)]);
    expect(patches().map((p) => p.path)).toEqual(["/api/templates/b"]);
    expect(orders(view)).toEqual([-5, 1]);
  });
});

describe("loading", () => {
  it("reports a failed load as the error and stops loading with an empty list", async () => {
    reply("GET", "/templates/", () => status(500));
    const view = renderStore();
    await waitFor(() => expect(view.result.current.isLoading).toBe(false));
    expect(view.result.current.templates).toEqual([]);
    expect(view.result.current.error?.message).toBe("Ошибка при получении шаблонов с сервера");
    expect(view.result.current.loadError).toBe(view.result.current.error);
  });

  it("fails outside the provider with a message naming both", () => {
    expect(() => renderHook(() => useTemplateContext())).toThrow(
      "useTemplateContext must be used within TemplateProvider",
    );
  });
});

describe("operations", () => {
  it("updateTemplate sends an empty attribute list and puts the very object into the list", async () => {
    const view = await renderLoaded([stored("a", 1), stored("b", 2)]);
    reply("PATCH", "/templates/b", json({ ok: true }));
    const changed = { ...view.result.current.templates[1], name: "Новое", excelData: { A1: 1 } };
    await act(() => view.result.current.updateTemplate(changed, []));
    expect(patches()[0].body).toMatchObject({ name: "Новое", attributes: [] });
    expect(view.result.current.templates[1]).toBe(changed);
    expect(sent.filter((r) => r.method === "GET")).toHaveLength(1);
  });

  it("addTemplate sends no attributes for an empty list, reads the template back and reloads", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    reply("POST", "/templates/", json({ id: "n" }));
    reply("GET", "/templates/n", json({ template: stored("n", 2) }));
    reply("GET", "/templates/", json({ templates: [stored("a", 1), stored("n", 2)] }));
    const draft = { ...view.result.current.templates[0], name: "Новый" };
    let created;
    await act(async () => {
      created = await view.result.current.addTemplate(draft, []);
    });
    expect(created).toMatchObject({ id: "n", order: 2 });
    expect(sent[1].body).not.toHaveProperty("attributes");
    await waitFor(() => expect(view.result.current.templates).toHaveLength(2));
  });

  it("addTemplate fails with 'Template not found' when the read-back has no template", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    reply("POST", "/templates/", json({ id: "n" }));
    reply("GET", "/templates/n", json({}));
    await act(() =>
      expect(view.result.current.addTemplate(view.result.current.templates[0])).rejects.toThrow(
        "Template not found",
      ),
    );
    await waitFor(() => expect(view.result.current.error?.message).toBe("Template not found"));
  });

  it("deleteTemplate refused with success false keeps the template and shows the error", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    reply("DELETE", "/templates/a", json({ success: false }));
    await act(() =>
      expect(view.result.current.deleteTemplate("a")).rejects.toThrow("Не удалось удалить шаблон"),
    );
    expect(view.result.current.templates.map((t) => t.id)).toEqual(["a"]);
    await waitFor(() =>
      expect(view.result.current.error?.message).toBe("Не удалось удалить шаблон"),
    );
  });

  it("deleteTemplate removes the entry without a reload", async () => {
    const view = await renderLoaded([stored("a", 1), stored("b", 2)]);
    reply("DELETE", "/templates/a", json({ success: true }));
    await act(async () => {
      await expect(view.result.current.deleteTemplate("a")).resolves.toBe("a");
    });
    expect(view.result.current.templates.map((t) => t.id)).toEqual(["b"]);
    expect(sent.filter((r) => r.method === "GET")).toHaveLength(1);
  });

  it("copyTemplate sends null for an empty description and for missing attribute values", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    reply("POST", "/templates/copy", json({ new_template_id: "c" }));
    reply("GET", "/templates/c", json({ template: stored("c", 2) }));
    await act(() => view.result.current.copyTemplate("a", "Копия", "", undefined, "g", true));
    expect(sent.find((r) => r.path === "/api/templates/copy")?.body).toEqual({
      template_id: "a",
      new_name: "Копия",
      new_description: null,
      new_attributes: null,
      group_id: "g",
      copy_first_sheet_empty: true,
    });
  });

  it("moveTemplateToGroup sends 'ungroup' for no group; updateTemplateOrder sends the order", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    reply("PATCH", "/templates/a", json({ ok: true }));
    await act(() => view.result.current.moveTemplateToGroup("a", null));
    await act(() => view.result.current.updateTemplateOrder("a", 5));
    expect(patches().map((p) => p.body)).toEqual([
      { name: "Шаблон a", group_id: "ungroup" },
      { name: "Шаблон a", order: 5 },
    ]);
  });

  it("updateTemplateOrder for an unknown id fails without any request", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    await act(() =>
      expect(view.result.current.updateTemplateOrder("zz", 1)).rejects.toThrow(
        "Template not found",
      ),
    );
    expect(sent).toHaveLength(1);
  });
});

describe("the version check of updateTemplate", () => {
  it("sends the expected version and keeps the written one on the cached template", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    const ifMatch: (string | null)[] = [];
    mockServer.use(
      http.patch("*/api/templates/a", ({ request }) => {
        ifMatch.push(request.headers.get("If-Match"));
        return json({ id: "a", success: true, updated_at: "2025-01-02T00:00:00.000Z" });
      }),
    );
    const template = view.result.current.templates[0];
    expect(template.version).toBe("2025-01-01T00:00:00Z");
    let saved;
    await act(async () => {
      saved = await view.result.current.updateTemplate(template, undefined, {
        expectedVersion: template.version,
      });
    });
    expect(ifMatch).toEqual(['"2025-01-01T00:00:00Z"']);
    expect(saved).toMatchObject({ id: "a", version: "2025-01-02T00:00:00.000Z" });
    expect(view.result.current.templates[0].version).toBe("2025-01-02T00:00:00.000Z");
  });

  it("holds the version an order repair wrote, so that the next checked write is not stale", async () => {
    reply("PATCH", "/templates/:id", json({ id: "a", success: true, updated_at: "repaired" }));
    const view = await renderLoaded([stored("a", 0), stored("b", 2)]);
    expect(view.result.current.templates.map((t) => t.version)).toEqual([
      "repaired",
      "2025-01-01T00:00:00Z",
    ]);
  });

  it("rejects a refused version with TemplateVersionConflict and leaves the list alone", async () => {
    const view = await renderLoaded([stored("a", 1)]);
    reply("PATCH", "/templates/a", json({ message: "Шаблон изменён" }, 412));
    const template = view.result.current.templates[0];
    await act(() =>
      expect(
        view.result.current.updateTemplate({ ...template, name: "Новое" }, undefined, {
          expectedVersion: "old",
        }),
      ).rejects.toBeInstanceOf(TemplateVersionConflict),
    );
    expect(view.result.current.templates[0]).toBe(template);
  });
});
