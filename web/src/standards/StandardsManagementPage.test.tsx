import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { json, reply, sent, startMockApi, status } from "@/api/mockApi";
import type { Standard } from "@/api/standards";
import { ToastProvider } from "@/ui/toast";
import { StandardsManagementPage } from "./StandardsManagementPage";
import { MemoryRouter } from "react-router-dom";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
});

const DAY_MS = 86_400_000;
const dayFromNow = (days: number) =>
  new Date(Date.now() + days * DAY_MS).toISOString().slice(0, 10);

function standard(id: string, fields: Partial<Standard>): Standard {
  return {
    id,
    name: `Эталон ${id}`,
    protocol_name: `П-${id}`,
    registry_number: `Р-${id}`,
    range: "0-10",
    accuracy: "±0.1",
    valid_until: dayFromNow(400),
    ...fields,
  };
}

const MASS = standard("1", {
  name: "Эталон массы 1 кг",
  protocol_name: "ЭМ-1кг",
  registry_number: "ГРСИ 12345-01",
  range: "0.5-2 кг",
  valid_until: dayFromNow(89),
});
const THERMOMETER = standard("2", {
  name: "Термометр",
  protocol_name: "ТЛ-4",
  registry_number: "ГРСИ 777",
  valid_until: dayFromNow(91),
});
const OLD = standard("3", { name: "Манометр", protocol_name: "МО-1", valid_until: "2020-01-01" });

function renderPage(list: Standard[] = [MASS, THERMOMETER, OLD]) {
  reply("GET", "/standards/", json({ standards: list }));
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <MemoryRouter>
          <StandardsManagementPage />
        </MemoryRouter>
      </ToastProvider>
    </QueryClientProvider>,
  );
}

const rows = () => within(screen.getByRole("list", { name: "Эталоны" })).getAllByRole("listitem");
const search = (text: string) =>
  userEvent.type(screen.getByRole("searchbox", { name: "Поиск эталонов" }), text);

// Whole-page flows: generous time for a machine busy with other suites.
const PAGE_FLOW = { timeout: 15_000 };

describe("list and search", PAGE_FLOW, () => {
  it("searches name, protocol name and registry number, and keeps counting all", async () => {
    renderPage();
    expect(await screen.findByRole("link", { name: "К списку шаблонов" })).toHaveAttribute(
      "href",
      "/templates",
    );
    expect(await screen.findByText("Всего эталонов: 3")).toBeInTheDocument();
    await search("эм");
    expect(rows().map((row) => row.textContent)).toEqual([expect.stringContaining("ЭМ-1кг")]);
    expect(screen.getByText("Всего эталонов: 3")).toBeInTheDocument();
    await userEvent.clear(screen.getByRole("searchbox"));
    await search("777");
    expect(rows()).toHaveLength(1);
    expect(rows()[0]).toHaveTextContent("ТЛ-4");
  });

  it("finds nothing by range and names the search in the empty state", async () => {
    renderPage();
    await screen.findByText("ЭМ-1кг");
    await search("0.5-2");
    expect(screen.getByText("Эталоны не найдены")).toBeInTheDocument();
    expect(screen.getByText('Попробуйте изменить поисковый запрос "0.5-2"')).toBeInTheDocument();
  });

  it("marks standards with at most 90 days left and those already past", async () => {
    renderPage();
    await screen.findByText("ЭМ-1кг");
    const marked = rows().map((row) => within(row).queryByText("Истекает") !== null);
    expect(marked).toEqual([true, false, true]);
  });

  it("invites the first standard when there are none", async () => {
    renderPage([]);
    expect(await screen.findByText("Эталоны не созданы")).toBeInTheDocument();
    expect(screen.getByText("Создайте свой первый эталон для начала работы")).toBeInTheDocument();
  });

  it("shows a failed load with its message instead of the page", async () => {
    reply("GET", "/standards/", () => status(500));
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    render(
      <QueryClientProvider client={client}>
        <ToastProvider>
          <StandardsManagementPage />
        </ToastProvider>
      </QueryClientProvider>,
    );
    expect(screen.getByText("Загрузка эталонов...")).toBeInTheDocument();
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Ошибка загрузки эталонов");
    expect(alert).toHaveTextContent("Failed to fetch standards");
    expect(screen.queryByRole("heading", { name: "Управление эталонами" })).toBeNull();
  });
});

const INPUT = {
  name: "Гиря 2 кг",
  protocol_name: "Г-2",
  registry_number: "ГРСИ 1-1",
  range: "2 кг",
  accuracy: "F1",
  valid_until: "2027-03-01",
};
const LABELS: [keyof typeof INPUT, string][] = [
  ["name", "Название"],
  ["protocol_name", "Протокольное название"],
  ["registry_number", "Номер в реестре"],
  ["range", "Диапазон"],
  ["accuracy", "Точность"],
  ["valid_until", "Действует до"],
];

async function fillForm(dialog: HTMLElement, input: typeof INPUT) {
  for (const [field, label] of LABELS) {
    const box = within(dialog).getByLabelText(label);
    await userEvent.clear(box);
    // One paste instead of typing letter by letter keeps the test quick on a busy machine.
    await userEvent.click(box);
    await userEvent.paste(input[field]);
  }
}

describe("changes", PAGE_FLOW, () => {
  it("creates a standard, closes, and reopens with the values last saved; cancel empties", async () => {
    renderPage([]);
    await userEvent.click(await screen.findByRole("button", { name: "Создать эталон" }));
    const dialog = screen.getByRole("dialog", { name: "Создать эталон" });
    await fillForm(dialog, INPUT);
    reply("POST", "/standards/", json({ id: "9" }));
    reply("GET", "/standards/", json({ standards: [{ id: "9", ...INPUT }] }));
    await userEvent.click(within(dialog).getByRole("button", { name: "Сохранить" }));
    expect(await screen.findByText("Эталон успешно создан")).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(sent.find((request) => request.method === "POST")?.body).toEqual(INPUT);
    expect(await screen.findByText("Всего эталонов: 1")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Создать эталон" }));
    expect(screen.getByLabelText("Название")).toHaveValue(INPUT.name);
    await userEvent.click(screen.getByRole("button", { name: "Отмена" }));
    await userEvent.click(screen.getByRole("button", { name: "Создать эталон" }));
    expect(screen.getByLabelText("Название")).toHaveValue("");
  });

  it("keeps the dialog and its values when the creation is refused", async () => {
    renderPage([]);
    await userEvent.click(await screen.findByRole("button", { name: "Создать эталон" }));
    const dialog = screen.getByRole("dialog");
    await fillForm(dialog, INPUT);
    reply("POST", "/standards/", () => status(400));
    await userEvent.click(within(dialog).getByRole("button", { name: "Сохранить" }));
    expect(
      await screen.findByText("Ошибка создания эталона: Failed to create standard"),
    ).toBeInTheDocument();
    expect(within(dialog).getByLabelText("Точность")).toHaveValue(INPUT.accuracy);
    expect(within(dialog).getByRole("button", { name: "Сохранить" })).toBeEnabled();
  });

  it("edits a standard from its own fields and sends all six with its id", async () => {
    renderPage();
    await userEvent.click(await screen.findByRole("button", { name: "Редактировать эталон ТЛ-4" }));
    const dialog = screen.getByRole("dialog", { name: "Редактировать эталон" });
    expect(within(dialog).getByLabelText("Название")).toHaveValue("Термометр");
    expect(within(dialog).getByLabelText("Действует до")).toHaveValue(THERMOMETER.valid_until);
    await fillForm(dialog, INPUT);
    reply("PATCH", "/standards/2", json({ success: true }));
    await userEvent.click(within(dialog).getByRole("button", { name: "Сохранить" }));
    expect(await screen.findByText("Эталон успешно обновлен")).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(sent.find((request) => request.method === "PATCH")).toMatchObject({
      path: "/api/standards/2",
      body: INPUT,
    });
  });

  it("confirms a deletion, stays busy until the answer, then closes", async () => {
    renderPage();
    await userEvent.click(await screen.findByRole("button", { name: "Удалить эталон МО-1" }));
    const dialog = screen.getByRole("dialog", { name: "Удалить эталон?" });
    expect(dialog).toHaveTextContent("Вы действительно хотите удалить эталон Манометр?");
    let answer: (response: Response) => void = () => {};
    reply("DELETE", "/standards/3", () => new Promise<Response>((resolve) => (answer = resolve)));
    await userEvent.click(within(dialog).getByRole("button", { name: "Удалить" }));
    const busy = await within(dialog).findByRole("button", { name: "Удаление..." });
    expect(busy).toBeDisabled();
    answer(Response.json({ success: true }));
    expect(await screen.findByText("Эталон успешно удален")).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });
});
