import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { http, HttpResponse } from "msw";
import { mockServer, startMockApi } from "@/api/mockApi";
import type { ConditionValues } from "@/api/laboratories";
import { element, openList, renderEditor, renderLive, renderPreview } from "@/test/renderElement";
import { verificationConditionsElement as kind } from "./verificationConditionsElement";

startMockApi();

const TYPES = [
  { id: "t", name: "Температура", unit: "°C" },
  { id: "h", name: "Влажность", unit: "%" },
];
const LABS = [
  { id: "lab1", name: "Лаборатория массы", condition_types: TYPES },
  { id: "lab2", name: "Пустая лаборатория", condition_types: [] },
];

interface DayRecord {
  id: string;
  laboratory_id: string;
  measurement_date: string;
  conditions: ConditionValues;
}

// A small backend of laboratories and daily records; a day listed in `held` answers only when
// released, so that replies can arrive late.
function startBackend() {
  const records: DayRecord[] = [];
  const held = new Map<string, () => void>();
  const holdDay = (day: string) => new Promise<void>((resolve) => held.set(day, resolve));
  const waiting = new Map<string, Promise<void>>();
  const served = new Map<string, () => void>();
  const servedDays = new Map<string, Promise<void>>();
  mockServer.use(
    http.get("*/api/laboratories/", () => HttpResponse.json({ laboratories: LABS })),
    http.get("*/api/laboratories/:id", ({ params }) => {
      const laboratory = LABS.find((lab) => lab.id === params.id);
      return laboratory
        ? HttpResponse.json({ laboratory })
        : new HttpResponse(null, { status: 404 });
    }),
    http.get("*/api/daily-conditions/", async ({ request }) => {
      const query = new URL(request.url).searchParams;
      const day = query.get("start_date") ?? "";
      await waiting.get(day);
      served.get(day)?.();
      const found = records.filter(
        (record) =>
          record.laboratory_id === query.get("laboratory_id") && record.measurement_date === day,
      );
      return HttpResponse.json({ daily_conditions: found });
    }),
    http.get("*/api/daily-conditions/:id", ({ params }) => {
      const record = records.find((candidate) => candidate.id === params.id);
      return HttpResponse.json({ daily_condition: record });
    }),
    http.post("*/api/daily-conditions/", async ({ request }) => {
      const body = (await request.json()) as Omit<DayRecord, "id">;
      const id = `d${records.length + 1}`;
      records.push({ id, ...body });
      return HttpResponse.json({ id });
    }),
    http.patch("*/api/daily-conditions/:id", async ({ params, request }) => {
      const body = (await request.json()) as Omit<DayRecord, "id">;
      const record = records.find((candidate) => candidate.id === params.id)!;
      Object.assign(record, body);
      return HttpResponse.json({ id: record.id });
    }),
  );
  return {
    records,
    hold(day: string) {
      waiting.set(day, holdDay(day));
      servedDays.set(day, new Promise<void>((resolve) => served.set(day, resolve)));
    },
    served: (day: string) => servedDays.get(day),
    release(day: string) {
      held.get(day)?.();
    },
  };
}

const TODAY = new Date().toISOString().slice(0, 10);

const block = (fields = {}) =>
  element({
    type: "verification_conditions",
    id: "vc1",
    selectedLaboratoryId: "lab1",
    targetCells: [
      { sheet: "L", cell: "B2" },
      { sheet: "L", cell: "B3" },
    ],
    ...fields,
  });

beforeEach(() => localStorage.clear());

describe("live field", () => {
  it("starts from UTC today, creates the day's record on the first save and updates it later", async () => {
    const backend = startBackend();
    const { changes } = renderLive(kind, block(), kind.getInitialValue?.(block()));
    expect(await screen.findByText("Лаборатория массы")).toBeInTheDocument();
    expect(screen.getByLabelText("Дата поверки")).toHaveValue(TODAY);
    expect(screen.getByText("Данные не внесены")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Настроить" }));
    const dialog = screen.getByRole("dialog", { name: "Условия поверки" });
    await userEvent.type(within(dialog).getByRole("textbox", { name: "Температура (°C)" }), "21,5");
    await userEvent.click(within(dialog).getByRole("button", { name: "Сохранить" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(backend.records).toEqual([
      {
        id: "d1",
        laboratory_id: "lab1",
        measurement_date: TODAY,
        conditions: { t: "21,5", h: "" },
      },
    ]);
    expect(changes).toHaveBeenLastCalledWith({ date: TODAY, conditions: { t: "21,5", h: "" } });
    expect(screen.getByText("Данные внесены")).toBeInTheDocument();
    expect(screen.getByText("21,5 °C")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Настроить" }));
    const again = screen.getByRole("dialog", { name: "Условия поверки" });
    const humidity = within(again).getByRole("textbox", { name: "Влажность (%)" });
    expect(within(again).getByRole("textbox", { name: "Температура (°C)" })).toHaveValue("21,5");
    await userEvent.type(humidity, "45");
    await userEvent.click(within(again).getByRole("button", { name: "Сохранить" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(backend.records).toHaveLength(1);
    expect(backend.records[0].conditions).toEqual({ t: "21,5", h: "45" });
  });

  it("a new day without a record empties the conditions, is kept in the browser, and saves anew", async () => {
    const backend = startBackend();
    backend.records.push({
      id: "old",
      laboratory_id: "lab1",
      measurement_date: "2025-03-05",
      conditions: { t: "20", h: "50" },
    });
    localStorage.setItem("verification_conditions_date_vc1", "2025-03-05");
    const { changes } = renderLive(kind, block(), kind.getInitialValue?.(block()));
    expect(await screen.findByText("20 °C")).toBeInTheDocument();
    expect(changes).toHaveBeenLastCalledWith({
      date: "2025-03-05",
      conditions: { t: "20", h: "50" },
    });

    const dayInput = screen.getByLabelText("Дата поверки");
    await userEvent.clear(dayInput);
    await userEvent.type(dayInput, "2025-03-06");
    expect(localStorage.getItem("verification_conditions_date_vc1")).toBe("2025-03-06");
    await waitFor(() =>
      expect(changes).toHaveBeenLastCalledWith({ date: "2025-03-06", conditions: {} }),
    );
    expect(await screen.findByText("Данные не внесены")).toBeInTheDocument();
    expect(screen.getAllByText(/^—/)).toHaveLength(2);

    await userEvent.click(screen.getByRole("button", { name: "Настроить" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Температура (°C)" }), "22");
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    await waitFor(() => expect(backend.records).toHaveLength(2));
    expect(backend.records[0].conditions).toEqual({ t: "20", h: "50" });
    expect(backend.records[1]).toMatchObject({ measurement_date: "2025-03-06" });
  });

  it("drops a late reply for a day that is no longer shown", async () => {
    const backend = startBackend();
    backend.records.push(
      { id: "r5", laboratory_id: "lab1", measurement_date: "2025-03-05", conditions: { t: "5" } },
      { id: "r6", laboratory_id: "lab1", measurement_date: "2025-03-06", conditions: { t: "6" } },
    );
    backend.hold("2025-03-05");
    const config = block();
    const { changes } = renderLive(kind, config, { date: "2025-03-05", conditions: {} });
    const dayInput = await screen.findByLabelText("Дата поверки");
    await userEvent.clear(dayInput);
    await userEvent.type(dayInput, "2025-03-06");
    expect(await screen.findByText("6 °C")).toBeInTheDocument();

    backend.release("2025-03-05");
    await backend.served("2025-03-05");
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(screen.getByText("6 °C")).toBeInTheDocument();
    expect(screen.queryByText("5 °C")).toBeNull();
    expect(changes).toHaveBeenLastCalledWith({ date: "2025-03-06", conditions: { t: "6" } });
  });

  it("keeps the dialog open with its input when the save fails", async () => {
    startBackend();
    mockServer.use(
      http.post("*/api/daily-conditions/", () =>
        HttpResponse.json({ message: "База недоступна" }, { status: 500 }),
      ),
    );
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    renderLive(kind, block(), { date: "2025-03-05", conditions: {} });
    await userEvent.click(await screen.findByRole("button", { name: "Настроить" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Температура (°C)" }), "19");
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith("Ошибка сохранения:", new Error("База недоступна")),
    );
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(screen.getByRole("textbox", { name: "Температура (°C)" })).toHaveValue("19");
  });

  it("hands the focus back to its button when the entry dialog closes", async () => {
    startBackend();
    renderLive(kind, block(), { date: "2025-03-05", conditions: {} });
    const configure = await screen.findByRole("button", { name: "Настроить" });
    await userEvent.click(configure);
    const dialog = screen.getByRole("dialog", { name: "Условия поверки" });
    await userEvent.click(within(dialog).getByRole("button", { name: "Закрыть" }));
    await waitFor(() => expect(configure).toHaveFocus());

    await userEvent.click(configure);
    await userEvent.click(screen.getByRole("button", { name: "Отмена" }));
    await waitFor(() => expect(configure).toHaveFocus());

    await userEvent.click(configure);
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await waitFor(() => expect(configure).toHaveFocus());
  });

  it("cannot save conditions for a cleared day, and says so by its disabled button", async () => {
    startBackend();
    renderLive(kind, block(), { date: "2025-03-05", conditions: {} });
    const day = await screen.findByLabelText("Дата поверки");
    await userEvent.clear(day);
    await userEvent.click(screen.getByRole("button", { name: "Настроить" }));
    const dialog = screen.getByRole("dialog", { name: "Условия поверки" });
    expect(dialog).toHaveAccessibleDescription("Лаборатория массы");
    expect(within(dialog).getByRole("button", { name: "Сохранить" })).toBeDisabled();
  });

  it("asks for a laboratory when none is chosen, and waits while its data loads", async () => {
    startBackend();
    renderLive(kind, block({ selectedLaboratoryId: undefined }));
    expect(screen.getByText("Лаборатория не выбрана")).toBeInTheDocument();
    renderLive(kind, block({ id: "vc2", selectedLaboratoryId: "lab1" }));
    expect(screen.getByText("Загрузка...")).toBeInTheDocument();
    expect(await screen.findByText("Лаборатория массы")).toBeInTheDocument();
  });

  it("says so when the laboratory cannot be read, instead of loading for ever", async () => {
    startBackend();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    renderLive(kind, block({ selectedLaboratoryId: "deleted" }));
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith(
        "Ошибка загрузки условий лаборатории:",
        new Error("Лаборатория не найдена"),
      ),
    );
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Не удалось загрузить данные лаборатории",
    );
  });
});

describe("editor", () => {
  it("maps the date and the laboratory's conditions to cells, each cell offered once", async () => {
    startBackend();
    const { lastChange } = renderEditor(kind, block({ selectedLaboratoryId: undefined }));
    await openList(await screen.findByRole("combobox", { name: "Лаборатория" }));
    await userEvent.click(screen.getByRole("option", { name: "Лаборатория массы" }));
    expect(lastChange()?.selectedLaboratoryId).toBe("lab1");

    await openList(await screen.findByRole("combobox", { name: "Ячейка: Температура" }));
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual([
      "—",
      "L:B2",
      "L:B3",
    ]);
    await userEvent.click(screen.getByRole("option", { name: "L:B3" }));
    await openList(screen.getByRole("combobox", { name: "Ячейка: Дата поверки" }));
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual([
      "—",
      "L:B2",
    ]);
    await userEvent.click(screen.getByRole("option", { name: "L:B2" }));
    expect(lastChange()?.conditionMappings).toEqual([
      { conditionKey: "t", conditionName: "Температура", cellIndex: 1 },
      { conditionKey: "verification_date", conditionName: "Дата поверки", cellIndex: 0 },
    ]);

    await openList(screen.getByRole("combobox", { name: "Ячейка: Температура" }));
    await userEvent.click(screen.getByRole("option", { name: "—" }));
    expect(lastChange()?.conditionMappings).toEqual([
      { conditionKey: "verification_date", conditionName: "Дата поверки", cellIndex: 0 },
    ]);
    expect(screen.getByRole("combobox", { name: "Ячейка: Температура" })).toHaveTextContent("—");
  });

  it("says when the laboratory has no condition types, or the element has no cells", async () => {
    startBackend();
    renderEditor(kind, block({ selectedLaboratoryId: "lab2" }));
    expect(
      await screen.findByText("У выбранной лаборатории нет настроенных типов условий"),
    ).toBeInTheDocument();
    expect(screen.getByRole("combobox", { name: "Ячейка: Дата поверки" })).toBeInTheDocument();
  });

  it("speaks of the laboratory's condition types only once it has been read", async () => {
    startBackend();
    vi.spyOn(console, "error").mockImplementation(() => {});
    const none = "У выбранной лаборатории нет настроенных типов условий";
    renderEditor(kind, block());
    expect(screen.queryByText(none)).toBeNull();
    expect(await screen.findByRole("combobox", { name: "Ячейка: Температура" })).toBeVisible();
    expect(screen.queryByText(none)).toBeNull();

    renderEditor(kind, block({ id: "vc2", selectedLaboratoryId: "deleted" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Не удалось загрузить данные лаборатории",
    );
    expect(screen.queryByText(none)).toBeNull();
  });

  it("says when the list of laboratories cannot be read", async () => {
    startBackend();
    mockServer.use(http.get("*/api/laboratories/", () => new HttpResponse(null, { status: 500 })));
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    renderEditor(kind, block({ selectedLaboratoryId: undefined }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Не удалось загрузить список лабораторий",
    );
    expect(error).toHaveBeenCalledWith(
      "Ошибка загрузки лабораторий:",
      new Error("Ошибка загрузки лабораторий"),
    );
  });

  it("asks for target cells before mapping", async () => {
    startBackend();
    renderEditor(kind, block({ targetCells: [] }));
    expect(
      screen.getByText("Добавьте целевые ячейки в настройки элемента для маппинга условий поверки"),
    ).toBeInTheDocument();
    expect(
      await screen.findByText("Настройте целевые ячейки для сопоставления условий поверки"),
    ).toBeInTheDocument();
  });
});

it("gives the kept day, else UTC today, as the initial value", () => {
  expect(kind.getInitialValue?.(block())).toEqual({ date: TODAY, conditions: {} });
  localStorage.setItem("verification_conditions_date_vc1", "2025-03-05");
  expect(kind.getInitialValue?.(block())).toEqual({ date: "2025-03-05", conditions: {} });
});

describe("preview", () => {
  it("shows a sample without loading anything, dated today in UTC like the live field", () => {
    const zone = process.env.TZ;
    // 06:00 on the 6th in Vladivostok is still the 5th in UTC.
    process.env.TZ = "Asia/Vladivostok";
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2025-03-05T20:00:00Z"));
    try {
      renderPreview(kind, block());
      expect(screen.getByText("05.03.2025")).toBeInTheDocument();
      expect(screen.getByText("Данные не внесены")).toBeInTheDocument();
      expect(screen.getByText("Электромагнитное поле")).toBeInTheDocument();
    } finally {
      vi.useRealTimers();
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
  });

  it("asks for a laboratory when none is chosen", () => {
    renderPreview(kind, block({ selectedLaboratoryId: undefined }));
    expect(screen.getByText("Лаборатория не выбрана")).toBeInTheDocument();
  });
});
