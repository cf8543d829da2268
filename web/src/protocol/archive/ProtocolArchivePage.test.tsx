import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse } from "msw";
import { MemoryRouter, useLocation } from "react-router-dom";
import { json, reply, sent, startMockApi } from "@/api/mockApi";
import type { ProtocolRecord } from "@/api/protocols";
import { ToastProvider } from "@/ui/toast";
import { saveFile } from "../saveFile";
import { ProtocolArchivePage } from "./ProtocolArchivePage";

vi.mock("@/stores/TemplateProvider", () => ({
  useTemplateContext: () => ({
    templates: [
      { id: "3", name: "Манометры" },
      { id: "1", name: "Весы" },
    ],
  }),
}));
vi.mock("../saveFile", () => ({ saveFile: vi.fn() }));

startMockApi();

function record(id: number): ProtocolRecord {
  return {
    id: String(id),
    template_id: "3",
    template_name: "Манометры",
    file_id: "2",
    created_at: "2026-12-21T10:00:00Z",
    sha256: String(id).padStart(64, "0"),
    size: 9351,
    cells: 12,
  };
}

function page(offset: number, total: number, count = 50) {
  const protocols = Array.from({ length: count }, (_, i) => record(total - offset - i));
  return { protocols, total, limit: 50, offset };
}

function LocationProbe() {
  const location = useLocation();
  return <output>{location.pathname + location.search}</output>;
}

function renderArchive(path = "/protocols") {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <MemoryRouter initialEntries={[path]}>
          <ProtocolArchivePage />
          <LocationProbe />
        </MemoryRouter>
      </ToastProvider>
    </QueryClientProvider>,
  );
}

const archivePaths = () =>
  sent.filter((request) => request.path.startsWith("/api/protocols/?")).map((r) => r.path);
const address = () => screen.getByRole("status").textContent;

// Whole-page flows: generous time for a machine busy with other suites.
describe("the archive page", { timeout: 15_000 }, () => {
  it("shows a page of records and moves between pages through the address", async () => {
    reply("GET", "/protocols/", json(page(0, 120)));
    renderArchive();
    const table = await screen.findByRole("table", { name: "Протоколы" });
    // Role queries over fifty rows are slow in the test's document; plain selectors count them.
    const bodyRows = table.querySelectorAll("tbody tr");
    expect(bodyRows).toHaveLength(50);
    expect(bodyRows[0]).toHaveTextContent(/^120Манометры.*129,1 КБ0{61}120Скачать$/);
    expect(screen.getByText("Найдено: 120")).toBeInTheDocument();
    expect(screen.getByText("Показаны 1–50 из 120")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Предыдущая" })).toBeDisabled();

    reply("GET", "/protocols/", json(page(50, 120, 3)));
    await userEvent.click(screen.getByRole("button", { name: "Следующая" }));
    expect(await screen.findByText("Показаны 51–100 из 120")).toBeInTheDocument();
    expect(address()).toBe("/protocols?page=2");
    reply("GET", "/protocols/", json(page(100, 120, 20)));
    await userEvent.click(screen.getByRole("button", { name: "Следующая" }));
    expect(await screen.findByText("Страница 3 из 3")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Следующая" })).toBeDisabled();
    expect(archivePaths()).toEqual([
      "/api/protocols/?limit=50&offset=0",
      "/api/protocols/?limit=50&offset=50",
      "/api/protocols/?limit=50&offset=100",
    ]);
  });

  it("filters by template and dates, starting again from the first page", async () => {
    reply("GET", "/protocols/", json(page(150, 300, 3)));
    renderArchive("/protocols?page=4");
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("combobox", { name: "Шаблон" }));
    const options = screen.getAllByRole("option").map((option) => option.textContent);
    expect(options).toEqual(["Все шаблоны", "Весы", "Манометры"]);
    await userEvent.click(screen.getByRole("option", { name: "Манометры" }));
    await waitFor(() => expect(address()).toBe("/protocols?template=3"));
    await userEvent.type(screen.getByLabelText("С даты"), "2026-12-01");
    await waitFor(() => expect(address()).toBe("/protocols?template=3&from=2026-12-01"));
    await waitFor(() =>
      expect(archivePaths().at(-1)).toBe(
        "/api/protocols/?limit=50&offset=0&template_id=3&from=2026-12-01",
      ),
    );
    await userEvent.click(screen.getByRole("button", { name: "Сбросить отбор" }));
    await waitFor(() => expect(address()).toBe("/protocols"));
  });

  it("downloads a record's stored file under the backend's name", async () => {
    reply("GET", "/protocols/", json(page(0, 1, 1)));
    reply(
      "GET",
      "/protocols/1/file",
      () =>
        new HttpResponse(new Uint8Array([80, 75]), {
          headers: { "Content-Disposition": 'attachment; filename="protocol-1.xlsx"' },
        }),
    );
    renderArchive();
    await userEvent.click(await screen.findByRole("button", { name: "Скачать протокол №1" }));
    await waitFor(() => expect(saveFile).toHaveBeenCalled());
    const [file, name] = vi.mocked(saveFile).mock.calls[0];
    expect(new Uint8Array(await file.arrayBuffer())).toEqual(new Uint8Array([80, 75]));
    expect(name).toBe("protocol-1.xlsx");
  });

  it("reports a failed download and a refused page with the backend's words", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    reply("GET", "/protocols/", json(page(0, 1, 1)));
    reply("GET", "/protocols/1/file", () => json({ message: "Протокол не найден" }, 404));
    renderArchive();
    await userEvent.click(await screen.findByRole("button", { name: "Скачать протокол №1" }));
    expect(
      await screen.findByText("Ошибка при загрузке протокола: Протокол не найден"),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Скачать протокол №1" })).toBeEnabled();

    reply("GET", "/protocols/", () => json({ message: 'Параметр "to": неверная дата' }, 400));
    await userEvent.type(screen.getByLabelText("По дату"), "2026-12-01");
    expect(await screen.findByRole("alert")).toHaveTextContent(
      'Ошибка загрузки протоколов: Параметр "to": неверная дата',
    );
  });

  it.each([
    ["/protocols", "Протоколов пока нет"],
    ["/protocols?from=2030-01-01", "Протоколы не найдены"],
  ])("at %s with no records says %s", async (path, text) => {
    reply("GET", "/protocols/", json({ protocols: [], total: 0, limit: 50, offset: 0 }));
    renderArchive(path);
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByRole("navigation", { name: "Страницы" })).toBeNull();
  });

  it("leads from a page that no longer exists to the last one", async () => {
    reply("GET", "/protocols/", json({ protocols: [], total: 120, limit: 50, offset: 4950 }));
    renderArchive("/protocols?page=100");
    expect(await screen.findByText("Страницы 100 нет")).toBeInTheDocument();
    reply("GET", "/protocols/", json(page(100, 120, 20)));
    await userEvent.click(screen.getByRole("button", { name: "К последней странице" }));
    expect(await screen.findByText("Показаны 101–120 из 120")).toBeInTheDocument();
    expect(address()).toBe("/protocols?page=3");
  });
});
