import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { json, reply, startMockApi, status } from "@/api/mockApi";
import type { Standard } from "@/api/standards";
import { element, openList, renderEditor, renderLive } from "@/test/renderElement";
import { ToastProvider } from "@/ui/toast";
import { standardsElement } from "./standardsElement";
import { StandardsPicker } from "./StandardsPicker";

startMockApi();

function standard(id: string, protocol_name: string, fields: Partial<Standard> = {}): Standard {
  return {
    id,
    name: `Эталон ${id}`,
    protocol_name,
    registry_number: `ГРСИ ${id}`,
    range: "0-1 кг",
    accuracy: "F1",
    valid_until: "2999-12-31",
    ...fields,
  };
}

const A = standard("a", "ЭМ-1кг");
const B = standard("b", "ГВ-2");
const C = standard("c", "ТМ-3");
const EXPIRED = standard("x", "СТ-old", { valid_until: "2020-01-01" });

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  reply("GET", "/standards/", json({ standards: [A, B, C, EXPIRED] }));
});

// Rows are laid out 40 pixels apart, so that dragging finds the row under the pointer.
function layOutRows() {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const row = this.closest("li");
    const index = row?.parentElement ? [...row.parentElement.children].indexOf(row) : 0;
    const top = index * 40;
    return {
      x: 0,
      y: top,
      top,
      left: 0,
      bottom: top + 36,
      right: 300,
      width: 300,
      height: 36,
    } as DOMRect;
  });
}

function renderPicker(selected: string[], maxItems?: number) {
  const changes = vi.fn<(ids: string[]) => void>();
  function Host() {
    const [open, setOpen] = useState(true);
    const [chosen, setChosen] = useState(selected);
    return (
      <>
        <button type="button" onClick={() => setOpen(true)}>
          Открыть
        </button>
        <StandardsPicker
          open={open}
          onClose={() => setOpen(false)}
          selected={chosen}
          onChange={(ids) => {
            changes(ids);
            setChosen(ids);
          }}
          maxItems={maxItems}
        />
      </>
    );
  }
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ToastProvider>
        <Host />
      </ToastProvider>
    </QueryClientProvider>,
  );
  return { changes };
}

// Chosen rows are named "{protocol_name} {name}"; their remove buttons "Убрать {protocol_name}".
const chosenNames = () =>
  within(screen.getByRole("region", { name: /Выбранные эталоны/ }))
    .getAllByRole("button", { name: / Эталон / })
    .map((row) => row.getAttribute("aria-label")?.split(" ")[0]);

async function openedPicker(selected: string[], maxItems?: number) {
  const result = renderPicker(selected, maxItems);
  await screen.findByRole("textbox", { name: "Поиск эталонов" });
  // The search field takes the focus 150 ms after opening; tests that move it start after that.
  await act(() => new Promise((resolve) => setTimeout(resolve, 200)));
  return result;
}

describe("picker", () => {
  it("appends a clicked standard and saves the choice in order", async () => {
    const { changes } = await openedPicker(["b"]);
    expect(screen.getByRole("dialog")).toHaveTextContent("(1/7)");
    await userEvent.click(screen.getByRole("button", { name: /^ЭМ-1кг/ }));
    expect(chosenNames()).toEqual(["ГВ-2", "ЭМ-1кг"]);
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    expect(changes).toHaveBeenCalledWith(["b", "a"]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("at the limit dims the available rows, counts in orange and refuses more", async () => {
    await openedPicker(["a", "b", "c"], 3);
    const counter = screen.getByText("(3/3)");
    expect(counter).toHaveClass("text-orange-600");
    expect(screen.getByText("Достигнут лимит выбора")).toBeInTheDocument();
    const expired = screen.getByRole("button", { name: /^СТ-old/ });
    expect(expired).toHaveAttribute("aria-disabled", "true");
    await userEvent.click(expired);
    expect(chosenNames()).toEqual(["ЭМ-1кг", "ГВ-2", "ТМ-3"]);
    expect(await screen.findByText("Можно выбрать максимум 3 эталонов")).toBeInTheDocument();
    expect(screen.getByText("Достигнут лимит")).toBeInTheDocument();
  });

  it("reorders by keyboard: C moved up twice comes first", async () => {
    layOutRows();
    const { changes } = await openedPicker(["a", "b", "c"]);
    const rowC = screen.getByRole("button", { name: "ТМ-3 Эталон c" });
    rowC.focus();
    await userEvent.keyboard(" ");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard(" ");
    await waitFor(() => expect(chosenNames()).toEqual(["ТМ-3", "ЭМ-1кг", "ГВ-2"]));
    expect(screen.getByRole("textbox", { name: "Поиск эталонов" })).toHaveValue("");
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    expect(changes).toHaveBeenCalledWith(["c", "a", "b"]);
  });

  it("Escape during a keyboard move puts the row back and keeps the picker open", async () => {
    layOutRows();
    await openedPicker(["a", "b"]);
    act(() => screen.getByRole("button", { name: "ГВ-2 Эталон b" }).focus());
    await userEvent.keyboard(" ");
    await userEvent.keyboard("{ArrowUp}");
    await userEvent.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(chosenNames()).toEqual(["ЭМ-1кг", "ГВ-2"]);
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("reorders by mouse once the row has been held, and a remove press starts no drag", async () => {
    layOutRows();
    await openedPicker(["a", "b", "c"]);
    const rowC = screen.getByRole("button", { name: "ТМ-3 Эталон c" });
    // A quick swipe without holding is a scroll, not a drag.
    fireEvent.pointerDown(rowC, { isPrimary: true, button: 0, clientX: 150, clientY: 98 });
    fireEvent.pointerMove(document, { isPrimary: true, clientX: 150, clientY: 10 });
    fireEvent.pointerUp(document, { isPrimary: true, clientX: 150, clientY: 10 });
    expect(chosenNames()).toEqual(["ЭМ-1кг", "ГВ-2", "ТМ-3"]);

    fireEvent.pointerDown(rowC, { isPrimary: true, button: 0, clientX: 150, clientY: 98 });
    await act(() => new Promise((resolve) => setTimeout(resolve, 150)));
    fireEvent.pointerMove(document, { isPrimary: true, clientX: 150, clientY: 40 });
    fireEvent.pointerMove(document, { isPrimary: true, clientX: 150, clientY: 10 });
    fireEvent.pointerUp(document, { isPrimary: true, clientX: 150, clientY: 10 });
    // The browser's click that ends a drag belongs to the drag, not to what lies under it.
    fireEvent.click(rowC);
    await waitFor(() => expect(chosenNames()).toEqual(["ТМ-3", "ЭМ-1кг", "ГВ-2"]));

    // The drag swallows clicks for 50 ms after it ends; a person's next click comes later.
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
    await userEvent.click(screen.getByRole("button", { name: "Убрать ЭМ-1кг" }));
    expect(chosenNames()).toEqual(["ТМ-3", "ГВ-2"]);
  });

  it("cancelling after a reorder and a search restores the order and empties the search", async () => {
    const { changes } = await openedPicker(["a", "b"]);
    await userEvent.click(screen.getByRole("button", { name: "Убрать ЭМ-1кг" }));
    await userEvent.click(screen.getByRole("button", { name: /^ЭМ-1кг/ }));
    expect(chosenNames()).toEqual(["ГВ-2", "ЭМ-1кг"]);
    await userEvent.type(screen.getByRole("textbox", { name: "Поиск эталонов" }), "тм");
    await userEvent.click(screen.getByRole("button", { name: "Отмена" }));
    expect(changes).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole("button", { name: "Открыть" }));
    expect(chosenNames()).toEqual(["ЭМ-1кг", "ГВ-2"]);
    expect(screen.getByRole("textbox", { name: "Поиск эталонов" })).toHaveValue("");

    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("takes typing from anywhere into the search, and Backspace removes the last letter", async () => {
    await openedPicker(["b"]);
    const search = screen.getByRole("textbox", { name: "Поиск эталонов" });
    act(() => screen.getByRole("dialog").focus());
    await userEvent.keyboard("эм");
    expect(search).toHaveValue("эм");
    expect(search).toHaveFocus();
    expect(screen.getByRole("region", { name: /Доступные эталоны \(1\)/ })).toBeInTheDocument();
    act(() => screen.getByRole("dialog").focus());
    await userEvent.keyboard("{Backspace}");
    expect(search).toHaveValue("э");

    act(() => screen.getByRole("dialog").focus());
    await userEvent.keyboard("{Control>}a{/Control}");
    expect(search).toHaveValue("э");

    act(() => screen.getByRole("button", { name: "ГВ-2 Эталон b" }).focus());
    await userEvent.keyboard("м");
    expect(search).toHaveValue("эм");
    act(() => screen.getByRole("button", { name: /^ЭМ-1кг/ }).focus());
    await userEvent.keyboard("x");
    expect(search).toHaveValue("эм");
  });

  it("keeps the keyboard in the available list: a chosen row hands the focus to the next one", async () => {
    await openedPicker([]);
    act(() => screen.getByRole("button", { name: /^ГВ-2/ }).focus());
    await userEvent.keyboard("{Enter}");
    expect(chosenNames()).toEqual(["ГВ-2"]);
    await waitFor(() => expect(screen.getByRole("button", { name: /^ТМ-3/ })).toHaveFocus());
    act(() => screen.getByRole("button", { name: /^СТ-old/ }).focus());
    await userEvent.keyboard("{Enter}");
    await waitFor(() => expect(screen.getByRole("button", { name: /^ТМ-3/ })).toHaveFocus());
  });

  it("a removed chosen row hands the focus to the chosen row that takes its place", async () => {
    await openedPicker(["a", "b", "c"]);
    await userEvent.click(screen.getByRole("button", { name: "Убрать ГВ-2" }));
    expect(chosenNames()).toEqual(["ЭМ-1кг", "ТМ-3"]);
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "ТМ-3 Эталон c" })).toHaveFocus(),
    );
    await userEvent.click(screen.getByRole("button", { name: "Убрать ТМ-3" }));
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "ЭМ-1кг Эталон a" })).toHaveFocus(),
    );
  });

  it("says while the standards load, when they fail, and when there are none", async () => {
    renderPicker([]);
    expect(screen.getByRole("dialog")).toHaveTextContent("Загрузка эталонов...");
    expect(await screen.findByRole("button", { name: /^ЭМ-1кг/ })).toBeInTheDocument();
    cleanup();

    reply("GET", "/standards/", status(500));
    renderPicker([]);
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Ошибка загрузки эталоновFailed to fetch standards",
    );
    cleanup();

    reply("GET", "/standards/", json({ standards: [] }));
    renderPicker([]);
    expect(await screen.findByText("Эталоны не созданы")).toBeInTheDocument();
  });

  it("searches names, protocol names and register numbers, and says when nothing matches", async () => {
    await openedPicker([]);
    const search = screen.getByRole("textbox", { name: "Поиск эталонов" });
    await userEvent.type(search, "грси c");
    expect(screen.getByRole("region", { name: /Доступные эталоны \(1\)/ })).toHaveTextContent(
      "ТМ-3",
    );
    await userEvent.clear(search);
    await userEvent.type(search, "0-1 кг");
    expect(screen.getByText('Эталоны не найдены по запросу "0-1 кг"')).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Очистить поиск" }));
    expect(search).toHaveValue("");
    expect(search).toHaveFocus();
  });

  it("marks an expired standard, which can still be chosen", async () => {
    await openedPicker([]);
    const expired = screen.getByRole("button", { name: /^СТ-old/ });
    expect(expired).toHaveTextContent("Срок действия истёк");
    expect(screen.getByRole("button", { name: /^ЭМ-1кг/ })).not.toHaveTextContent("истёк");
    await userEvent.click(expired);
    expect(chosenNames()).toEqual(["СТ-old"]);
  });

  it("opens the management page in a new tab", async () => {
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    await openedPicker([]);
    await userEvent.click(screen.getByRole("button", { name: "Управление" }));
    expect(open).toHaveBeenCalledWith("/standards-management", "_blank", "noopener");
  });
});

describe("live field", () => {
  const field = (fields = {}) =>
    element({ type: "standards", targetCells: [{ sheet: "L", cell: "A1" }], ...fields });

  it("names the preset standards once the list is loaded, keeping the numbers of missing ones", async () => {
    const config = field({ selectedStandards: ["gone", "b", "x"] });
    const initial = standardsElement.getInitialValue?.(config);
    const { changes } = renderLive(standardsElement, config, initial);
    await waitFor(() =>
      expect(changes).toHaveBeenCalledWith({
        standardIds: ["gone", "b", "x"],
        standardNames: ["2. ГВ-2", "3. СТ-old"],
      }),
    );
    const rows = within(screen.getByRole("list", { name: "Выбранные эталоны" })).getAllByRole(
      "listitem",
    );
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^1Эталон b/),
      expect.stringMatching(/^2Эталон x.*Срок действия истёк/),
    ]);
  });

  it("while the standards load, says so instead of claiming that none are chosen", async () => {
    renderLive(standardsElement, field({ selectedStandards: ["a"] }));
    expect(screen.getByText("Загрузка эталонов...")).toBeInTheDocument();
    expect(screen.queryByText("Эталоны не выбраны")).toBeNull();
    expect(await screen.findByText("Эталон a")).toBeInTheDocument();
    expect(screen.queryByText("Загрузка эталонов...")).toBeNull();
  });

  it("reports the picker's choice, also an empty one", async () => {
    const { changes } = renderLive(standardsElement, field({ selectedStandards: ["a"] }));
    await screen.findByText("Эталон a");
    await userEvent.click(screen.getByRole("button", { name: "Настроить" }));
    await userEvent.click(await screen.findByRole("button", { name: "Убрать ЭМ-1кг" }));
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    expect(changes).toHaveBeenLastCalledWith({ standardIds: [], standardNames: [] });
    expect(screen.getByText("Эталоны не выбраны")).toBeInTheDocument();
  });
  it("hands the focus back to its button whenever the picker closes", async () => {
    renderLive(standardsElement, field());
    const configure = screen.getByRole("button", { name: "Настроить" });
    await userEvent.click(configure);
    const picker = await screen.findByRole("dialog", { name: /Измерительные эталоны/ });
    await userEvent.click(within(picker).getByRole("button", { name: "Закрыть" }));
    await waitFor(() => expect(configure).toHaveFocus());

    await userEvent.click(configure);
    await screen.findByRole("dialog", { name: /Измерительные эталоны/ });
    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(configure).toHaveFocus());

    await userEvent.click(configure);
    await userEvent.click(await screen.findByRole("button", { name: "Сохранить" }));
    await waitFor(() => expect(configure).toHaveFocus());
  });
});

describe("editor", () => {
  it("sets the limit and the preset, reporting the three settings together", async () => {
    const { lastChange } = renderEditor(standardsElement, element({ type: "standards" }));
    await openList(screen.getByRole("combobox", { name: "Максимум эталонов" }));
    await userEvent.click(screen.getByRole("option", { name: "3" }));
    expect(lastChange()).toEqual({ maxItems: 3, targetCells: [], selectedStandards: [] });

    await userEvent.click(screen.getByRole("button", { name: "Выбрать эталоны" }));
    await userEvent.click(await screen.findByRole("button", { name: /^ГВ-2/ }));
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    expect(lastChange()).toEqual({ maxItems: 3, targetCells: [], selectedStandards: ["b"] });
    await userEvent.click(screen.getByRole("button", { name: "Очистить" }));
    expect(lastChange()?.selectedStandards).toEqual([]);
    expect(screen.getByRole("button", { name: "Выбрать эталоны" })).toBeInTheDocument();
  });
});
