import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { HttpResponse } from "msw";
import { useEffect } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { json, reply, sent, startMockApi } from "@/api/mockApi";
import type { Template } from "@/api/templateConversion";
import { registerElementType, type ElementTypeDefinition } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { SpreadsheetEngine } from "@/engine/spreadsheetEngine";
import { ToastProvider } from "@/ui/toast";
import type { EngineHandle } from "@/workbook";
import { ProtocolPage } from "./ProtocolPage";
import { saveFile } from "./saveFile";
import { loadedEngine } from "./testEngine";

let engine: SpreadsheetEngine;
let templates: Template[] = [];

// The hidden grid is another screen's part: here it hands over a real workbook at once.
vi.mock("@/workbook", () => ({
  SpreadsheetEditor: ({ onEngineReady }: { onEngineReady: (handle: EngineHandle) => void }) => {
    useEffect(() => onEngineReady(engine as unknown as EngineHandle), [onEngineReady]);
    return null;
  },
}));
vi.mock("@/stores/TemplateProvider", () => ({
  useTemplateContext: () => ({ templates, isLoading: false }),
}));
vi.mock("./saveFile", () => ({ saveFile: vi.fn() }));

// A test kind: a text box named by its label, starting from `start`, written into its cells.
const Nothing = () => null;
const field: ElementTypeDefinition = {
  type: "test_field",
  label: "поле",
  icon: Nothing as never,
  version: 1,
  defaultConfig: {},
  getInitialValue: (element) => (element.start as string | undefined) ?? element.preset,
  mapToCells: (element) => element.targetCells,
  mapToCellValues: (element, value) =>
    element.targetCells.map((target) => ({
      target,
      value: typeof value === "string" ? value : "",
    })),
  Editor: Nothing,
  Preview: Nothing,
  Render: ({ config, value, onChange }) => (
    <input
      aria-label={config.label}
      value={typeof value === "string" ? value : ""}
      onChange={(event) => onChange(event.target.value)}
    />
  ),
};
registerElementType(field.type, field);

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  engine = loadedEngine({ L: { A1: 1, B1: 1 } });
  vi.mocked(saveFile).mockClear();
  reply("GET", "/standards/", json({ standards: [] }));
});
afterEach(() => engine.stop());

function element(
  id: string,
  cell: string,
  fields: Partial<InterfaceElement> = {},
): InterfaceElement {
  return {
    id,
    type: "test_field",
    label: `Поле ${id}`,
    targetCells: [{ sheet: "L", cell }],
    ...fields,
  };
}

function template(elements: InterfaceElement[]): Template {
  return {
    id: "t1",
    name: "Весы",
    elements,
    layoutSettings: { gridSize: 20, showGrid: true, snapToGrid: true },
    group_id: null,
    createdAt: new Date(),
    updatedAt: new Date(),
  };
}

function Address() {
  return <output>{useLocation().pathname}</output>;
}

function renderPage(path = "/templates/t1/protocols") {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route path="/templates/:templateId/protocols" element={<ProtocolPage />} />
            <Route path="*" element={<Address />} />
          </Routes>
        </MemoryRouter>
      </ToastProvider>
    </QueryClientProvider>,
  );
}

const cell = (address: string) =>
  engine.getCellValue("L", Number(address.slice(1)) - 1, address.charCodeAt(0) - 65);

// Whole-page flows: generous time for a machine busy with other suites.
describe("the protocol page", { timeout: 15_000 }, () => {
  it("writes the starting values once the workbook is there, and every value on each change", async () => {
    templates = [template([element("a", "A1", { start: "5" }), element("b", "B1")])];
    renderPage();
    await waitFor(() => expect(cell("A1")).toBe(5));
    const writes = vi.spyOn(engine, "setCellValueWithoutRecalc");
    await userEvent.type(screen.getByLabelText("Поле b"), "7");
    expect(cell("B1")).toBe(7);
    expect(writes).toHaveBeenLastCalledWith("L", 0, 1, "7");
    expect(writes).toHaveBeenCalledWith("L", 0, 0, "5");
  });

  it("places fields where the designer put them and marks a kind nobody registered", () => {
    const layout = { x: 40, y: 60, width: 320, height: 90, zIndex: 3 };
    templates = [template([element("a", "A1", { layout }), element("x", "A2", { type: "gone" })])];
    renderPage();
    const box = screen.getByLabelText("Поле a").parentElement!;
    expect(box.style).toMatchObject({ left: "40px", top: "60px", width: "320px", zIndex: "3" });
    expect(screen.getByRole("alert")).toHaveTextContent('Элемент типа "gone" не найден в реестре');
  });

  it("asks before a protocol with an expired standard, naming it, and goes on when told", async () => {
    reply(
      "GET",
      "/standards/",
      json({
        standards: [
          {
            id: "s1",
            name: "Гиря 1 кг",
            protocol_name: "ГЭ-1",
            registry_number: "",
            range: "",
            accuracy: "",
            valid_until: "2020-03-31",
          },
        ],
      }),
    );
    reply(
      "GET",
      "/files/",
      json({ files: [{ id: "f1", template_id: "t1", updated_at: "2026-01-01" }] }),
    );
    let answer: () => void = () => {};
    reply(
      "POST",
      "/protocols/",
      () => new Promise<Response>((resolve) => (answer = () => resolve(new HttpResponse("xlsx")))),
    );
    const chooses = element("s", "C1", { preset: { standardIds: ["s1"] } });
    templates = [template([chooses])];
    renderPage();
    const save = screen.getByRole("button", { name: "Сохранить протокол" });
    await waitFor(() => expect(sent.some(({ path }) => path === "/api/standards/")).toBe(true));
    await userEvent.click(save);
    const dialog = await screen.findByRole("dialog", { name: "Срок действия эталона истёк" });
    expect(dialog).toHaveTextContent("ГЭ-1 (Гиря 1 кг) — действовал до 31.03.2020");
    await userEvent.click(within(dialog).getByRole("button", { name: "Отмена" }));
    expect(sent.some(({ method }) => method === "POST")).toBe(false);

    await userEvent.click(save);
    await userEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Сохранить протокол" }),
    );
    expect(await screen.findByText("Подождите, Excel файл создаётся...")).toBeInTheDocument();
    // While the backend works, nothing in the header starts anything else.
    await waitFor(() => expect(sent.some(({ method }) => method === "POST")).toBe(true));
    expect(screen.getByRole("button", { name: "Сохранение..." })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Назад" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Редактор интерфейса" })).toBeDisabled();
    answer();
    expect(await screen.findByText("Протокол создан и загружен!")).toBeInTheDocument();
    expect(saveFile).toHaveBeenCalledOnce();
  });

  it("offers to configure a template without elements", async () => {
    templates = [template([])];
    renderPage();
    expect(screen.getByRole("heading", { name: "Нет интерфейса" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Настроить шаблон" }));
    expect(await screen.findByRole("status")).toHaveTextContent("/templates/t1/edit");
  });

  it("shows the way back to the list for an id that is not in it", async () => {
    templates = [template([])];
    renderPage("/templates/other/protocols");
    expect(screen.getByRole("heading", { name: "Шаблон не найден" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "К списку шаблонов" }));
    expect(screen.getByRole("status")).toHaveTextContent("/templates");
  });
});
