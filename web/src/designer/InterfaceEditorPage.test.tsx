import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { http } from "msw";
import { Type } from "lucide-react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { json, mockServer, reply, startMockApi } from "@/api/mockApi";
import type { TemplateWire } from "@/api/templates";
import { registerElementType } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { TemplateProvider } from "@/stores/TemplateProvider";
import { ToastProvider } from "@/ui/toast";
import { InterfaceEditorPage } from "./InterfaceEditorPage";

// A loaded machine draws slowly; the waits here are for drawing, not for timers.
configure({ asyncUtilTimeout: 5000 });

startMockApi();

beforeAll(() => {
  registerElementType("text", {
    type: "text",
    label: "Текстовое поле",
    icon: Type,
    version: 1,
    defaultConfig: {},
    mapToCells: () => [],
    mapToCellValues: () => [],
    Editor: () => null,
    Preview: ({ config }) => <span>{config.label}</span>,
    Render: () => null,
  });
});
beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.useRealTimers());

const VERSION = "2026-03-01T10:00:00.000Z";

const mass: InterfaceElement = {
  id: "m",
  type: "text",
  label: "Масса",
  targetCells: [],
  order: 0,
  layout: { x: 50, y: 50, width: 300, height: 80, zIndex: 1 },
};

const stored: TemplateWire = {
  id: "7",
  name: "Весы",
  elements: { m: mass },
  group_id: null,
  order: 1,
  created_at: VERSION,
  updated_at: VERSION,
  attributes: [],
};

function Location() {
  return <output aria-label="адрес">{useLocation().pathname}</output>;
}

// Records the If-Match and the body of every template write, answering each with `answer`.
function recordWrites(answer: () => Response) {
  const writes: { ifMatch: string | null; body: { elements: Record<string, InterfaceElement> } }[] =
    [];
  mockServer.use(
    http.patch("*/api/templates/7", async ({ request }) => {
      writes.push({
        ifMatch: request.headers.get("If-Match"),
        body: (await request.json()) as never,
      });
      return answer();
    }),
  );
  return writes;
}

async function openPage(
  path = "/templates/7/elements",
  listAnswer: Response = json({ templates: [stored] }),
) {
  reply("GET", "/templates/", listAnswer);
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <MemoryRouter initialEntries={["/templates", path]} initialIndex={1}>
      <QueryClientProvider client={client}>
        <ToastProvider>
          <TemplateProvider>
            <Routes>
              <Route path="templates/:templateId/elements" element={<InterfaceEditorPage />} />
              <Route path="*" element={<Location />} />
            </Routes>
          </TemplateProvider>
        </ToastProvider>
      </QueryClientProvider>
    </MemoryRouter>,
  );
  return client;
}

const massBox = () => screen.getByRole("button", { name: "Элемент «Масса»" });
function pressRight() {
  fireEvent.focus(massBox());
  fireEvent.keyDown(massBox(), { key: "ArrowRight" });
}
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe("saving", { timeout: 20_000 }, () => {
  it("sends one checked update 2 s after the last of three moves, with the last position", async () => {
    const writes = recordWrites(() => json({ id: "7", success: true, updated_at: "v2" }));
    await openPage();
    await screen.findByText("Весы");
    pressRight();
    await wait(500);
    pressRight();
    await wait(500);
    pressRight();
    expect(writes).toHaveLength(0);
    await wait(2000);
    await screen.findByRole("button", { name: "Сохранено" });
    expect(writes).toHaveLength(1);
    expect(writes[0].ifMatch).toBe(`"${VERSION}"`);
    expect(writes[0].body.elements.m.layout).toMatchObject({ x: 110, y: 50 });

    pressRight();
    fireEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    await screen.findByRole("button", { name: "Сохранено" });
    expect(writes.map((w) => w.ifMatch)).toEqual([`"${VERSION}"`, '"v2"']);
    await wait(3000);
    expect(writes).toHaveLength(2);
  });

  it("an undone move is saved like any other change", async () => {
    const writes = recordWrites(() => json({ id: "7", success: true, updated_at: "v2" }));
    await openPage();
    await screen.findByText("Весы");
    pressRight();
    fireEvent.click(screen.getByRole("button", { name: "Отменить" }));
    fireEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    await screen.findByRole("button", { name: "Сохранено" });
    expect(writes.at(-1)?.body.elements.m.layout).toMatchObject({ x: 50 });
  });

  it("a refused version keeps the changes and offers to reload or to overwrite", async () => {
    const writes = recordWrites(() =>
      json({ message: "Шаблон изменён в другом окне или другим администратором" }, 412),
    );
    await openPage();
    await screen.findByText("Весы");
    pressRight();
    fireEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    const notice = await screen.findByRole("alert");
    expect(notice).toHaveTextContent("Шаблон изменён в другом окне или другим администратором");
    expect(screen.getByText("Ошибка сохранения")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Загрузить сохранённую версию" })).toBeEnabled();

    // Overwriting takes the stored version as read and sends the same changes again.
    reply("GET", "/templates/", json({ templates: [{ ...stored, updated_at: "v9" }] }));
    mockServer.use(
      http.patch("*/api/templates/7", async ({ request }) => {
        writes.push({
          ifMatch: request.headers.get("If-Match"),
          body: (await request.json()) as never,
        });
        return json({ id: "7", success: true, updated_at: "v10" });
      }),
    );
    fireEvent.click(screen.getByRole("button", { name: "Сохранить мою версию" }));
    await screen.findByRole("button", { name: "Сохранено" });
    expect(writes.map((w) => w.ifMatch)).toEqual([`"${VERSION}"`, '"v9"']);
    expect(writes[1].body.elements.m.layout).toMatchObject({ x: 70 });
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("saves before leaving through a header link, showing the wait on both links", async () => {
    let finish: () => void = () => {};
    let writes = 0;
    mockServer.use(
      http.patch("*/api/templates/7", () => {
        writes += 1;
        return new Promise<Response>((resolve) => {
          finish = () => resolve(json({ id: "7", success: true, updated_at: "v2" }));
        });
      }),
    );
    await openPage();
    await screen.findByText("Весы");
    pressRight();
    fireEvent.click(screen.getByRole("button", { name: "Создать протокол" }));
    await waitFor(() => expect(screen.getAllByText("Сохранение...").length).toBeGreaterThan(1));
    expect(writes).toBe(1);
    finish();
    expect(await screen.findByRole("status", { name: "адрес" })).toHaveTextContent(
      "/templates/7/protocols",
    );
  });

  it("stays on the page when leaving meets a refused version", async () => {
    recordWrites(() => json({ message: "Шаблон изменён" }, 412));
    await openPage();
    await screen.findByText("Весы");
    pressRight();
    fireEvent.click(screen.getByRole("button", { name: "Создать протокол" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Шаблон изменён");
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "Создать протокол" })).toBeEnabled(),
    );
    expect(screen.queryByRole("status", { name: "адрес" })).toBeNull();
    expect(console.error).toHaveBeenCalledWith("Ошибка при навигации:", expect.any(Error));
  });
});

describe("leaving after a failed save", { timeout: 20_000 }, () => {
  it("stays on the page with the changes and the error shown", async () => {
    const writes = recordWrites(() => json({ message: "Сервер недоступен" }, 500));
    await openPage();
    await screen.findByText("Весы");
    pressRight();
    fireEvent.click(screen.getByRole("button", { name: "Создать протокол" }));
    await waitFor(() => expect(writes).toHaveLength(1));
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "Создать протокол" })).toBeEnabled(),
    );
    expect(screen.queryByRole("status", { name: "адрес" })).toBeNull();
    expect(screen.getByText("Ошибка сохранения")).toBeInTheDocument();
    expect(massBox()).toBeInTheDocument();
  });
});

describe("opening", () => {
  it("goes back to the list when the loaded list lacks the template", async () => {
    await openPage("/templates/99/elements");
    expect(await screen.findByRole("status", { name: "адрес" })).toHaveTextContent(/^\/templates$/);
  });

  it("shows the load error with a reload button when the list cannot be read", async () => {
    await openPage("/templates/7/elements", json({}, 500));
    expect(await screen.findByText("Ошибка загрузки")).toBeInTheDocument();
    expect(screen.getByText("Ошибка при получении шаблонов с сервера")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Обновить страницу" })).toBeEnabled();
  });

  it("keeps the designer and its unsaved changes when a later reload of the list fails", async () => {
    const client = await openPage();
    await screen.findByText("Весы");
    pressRight();
    reply("GET", "/templates/", json({}, 500));
    await act(() => client.refetchQueries({ queryKey: ["templates"] }));
    expect(screen.queryByText("Ошибка загрузки")).toBeNull();
    expect(screen.getByRole("button", { name: "Сохранить" })).toBeEnabled();
  });

  it("shows the not-found screen while the list is empty", async () => {
    await openPage("/templates/7/elements", json({ templates: [] }));
    expect(await screen.findByText("Шаблон не найден")).toBeInTheDocument();
    expect(screen.getByText("Перейдите к списку шаблонов для выбора")).toBeInTheDocument();
  });
});
