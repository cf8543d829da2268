import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { json, reply, sent, startMockApi } from "@/api/mockApi";
import type { TemplateWire } from "@/api/templates";
import { CategoryProvider } from "@/stores/CategoryProvider";
import { GroupProvider } from "@/stores/GroupProvider";
import { TemplateProvider } from "@/stores/TemplateProvider";
import "@/test/domShims";
import { ToastProvider } from "@/ui/toast";
import { TemplatesCatalogPage } from "./TemplatesCatalogPage";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  localStorage.clear();
});

const stored = (id: string, name: string, order: number): TemplateWire => ({
  id,
  name,
  group_id: null,
  order,
  created_at: "2026-01-01T00:00:00.000Z",
  updated_at: "2026-01-01T00:00:00.000Z",
  attributes: [],
});

function renderPage(
  templates: TemplateWire[],
  templatesAnswer: () => Response = () => json({ templates }),
) {
  reply("GET", "/templates/", templatesAnswer);
  reply("GET", "/groups/", json({ groups: [] }));
  reply("GET", "/attributes/", json({ attributes: [] }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <CategoryProvider>
          <TemplateProvider>
            <MemoryRouter initialEntries={["/templates"]}>
              <Routes>
                <Route
                  path="/templates"
                  element={
                    <GroupProvider>
                      <TemplatesCatalogPage />
                    </GroupProvider>
                  }
                />
                <Route path="/templates/:id/protocols" element={<p>Страница протокола</p>} />
              </Routes>
            </MemoryRouter>
          </TemplateProvider>
        </CategoryProvider>
      </ToastProvider>
    </QueryClientProvider>,
  );
}

it("invites to start when there is neither a group nor a template", async () => {
  renderPage([]);
  expect(await screen.findByText("Нет групп и шаблонов")).toBeInTheDocument();
  expect(screen.getByRole("heading", { name: "Без группы" })).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Выбрать" })).toBeDisabled();
  expect(screen.getByRole("link", { name: "Войти" })).toHaveAttribute("href", "/login");
  await userEvent.click(screen.getByRole("button", { name: "Создать шаблон" }));
  const dialog = await screen.findByRole("dialog", { name: "Создать новый шаблон" });
  expect(within(dialog).getByRole("button", { name: "Создать" })).toBeDisabled();
  expect(within(dialog).getByText("Заполните название шаблона")).toBeInTheDocument();
});

it("tells a list that could not be read apart from an empty catalogue, and reads it again", async () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  let answer = () => new Response(null, { status: 502 });
  renderPage([], () => answer());
  const alert = await screen.findByRole("alert");
  expect(alert).toHaveTextContent("Не удалось загрузить шаблоны");
  expect(screen.queryByText("Нет групп и шаблонов")).toBeNull();
  answer = () => json({ templates: [stored("1", "Вольтметр", 1000)] });
  await userEvent.click(within(alert).getByRole("button", { name: "Повторить" }));
  expect(await screen.findByRole("article", { name: "Шаблон Вольтметр" })).toBeInTheDocument();
});

it("in selection mode a click selects instead of opening, and the selection is deleted unasked", async () => {
  reply("DELETE", "/templates/:id", json({ success: true }));
  const confirm = vi.spyOn(window, "confirm");
  renderPage([stored("1", "Вольтметр", 1000), stored("2", "Амперметр", 2000)]);
  const voltmeter = await screen.findByRole("article", { name: "Шаблон Вольтметр" });
  await userEvent.click(screen.getByRole("button", { name: "Выбрать" }));
  await userEvent.click(voltmeter);
  const toggle = screen.getByRole("checkbox", { name: "Выбрать шаблон Вольтметр" });
  expect(toggle).toHaveAttribute("aria-checked", "true");
  await userEvent.click(voltmeter);
  expect(toggle).toHaveAttribute("aria-checked", "false");
  await userEvent.click(toggle);
  await userEvent.click(screen.getByRole("article", { name: "Шаблон Амперметр" }));
  expect(screen.getByText("Выбрано: 2")).toBeInTheDocument();

  await userEvent.click(screen.getByRole("button", { name: "Удалить" }));
  await waitFor(() => expect(screen.queryByRole("article")).toBeNull());
  expect(sent.filter((r) => r.method === "DELETE").map((r) => r.path)).toEqual([
    "/api/templates/1",
    "/api/templates/2",
  ]);
  expect(confirm).not.toHaveBeenCalled();
  expect(screen.getByRole("button", { name: "Выбрать" })).toBeInTheDocument();
});

it("opens the protocol page from a card outside selection mode", async () => {
  renderPage([stored("1", "Вольтметр", 1000)]);
  await userEvent.click(await screen.findByRole("article", { name: "Шаблон Вольтметр" }));
  expect(await screen.findByText("Страница протокола")).toBeInTheDocument();
});
