import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Square, Type } from "lucide-react";
import { DEFAULT_LAYOUT_SETTINGS, type Template } from "@/api/templateConversion";
import { registerElementType, type ElementPreviewProps } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { ToastProvider } from "@/ui/toast";
import { InterfaceDesigner, type InterfaceDesignerProps } from "./InterfaceDesigner";

// Dialogs open through several drawings, which a loaded machine makes slow.
vi.setConfig({ testTimeout: 15_000 });

const previewDrawings: string[] = [];

function FakePreview({ config }: ElementPreviewProps) {
  previewDrawings.push(config.id);
  return <span>{config.label}</span>;
}

function fakeKind(type: string, label: string, defaultConfig: Partial<InterfaceElement> = {}) {
  return {
    type,
    label,
    icon: type === "text" ? Type : Square,
    version: 1,
    defaultConfig,
    mapToCells: () => [],
    mapToCellValues: () => [],
    Editor: () => <p>Настройки вида {label}</p>,
    Preview: FakePreview,
    Render: () => null,
  };
}

beforeAll(() => {
  registerElementType("text", fakeKind("text", "Текстовое поле"));
  registerElementType("fake_list", fakeKind("fake_list", "Список", { options: [] }));
});
beforeEach(() => {
  previewDrawings.length = 0;
});

const element = (
  id: string,
  x: number,
  extra: Partial<InterfaceElement> = {},
): InterfaceElement => ({
  id,
  type: "text",
  label: `Поле ${id}`,
  targetCells: [],
  layout: { x, y: 50, width: 300, height: 80, zIndex: 1 },
  ...extra,
});

function renderDesigner(
  elements: InterfaceElement[],
  overrides: Partial<InterfaceDesignerProps> = {},
) {
  const template: Template = {
    id: "t1",
    name: "Весы",
    elements,
    layoutSettings: DEFAULT_LAYOUT_SETTINGS,
    group_id: null,
    createdAt: new Date(),
    updatedAt: new Date(),
  };
  const props: InterfaceDesignerProps = {
    template,
    onAdd: vi.fn(),
    onUpdate: vi.fn(),
    onDelete: vi.fn(),
    onLayoutSettingsChange: vi.fn(),
    saveState: { hasUnsavedChanges: false, isSaving: false, lastSaveError: null },
    onSave: vi.fn(),
    onClearError: vi.fn(),
    canUndo: false,
    canRedo: false,
    onUndo: vi.fn(),
    onRedo: vi.fn(),
    ...overrides,
  };
  const view = render(
    <ToastProvider>
      <InterfaceDesigner {...props} />
    </ToastProvider>,
  );
  const rerender = (next: Partial<InterfaceDesignerProps>) =>
    view.rerender(
      <ToastProvider>
        <InterfaceDesigner {...props} {...next} />
      </ToastProvider>,
    );
  return { props, rerender, template };
}

const box = (label: string) => screen.getByRole("button", { name: `Элемент «${label}»` });

describe("the canvas", () => {
  it("draws a preview again only for the element whose record changed", () => {
    const [a, b] = [element("a", 50), element("b", 370)];
    const { rerender, template } = renderDesigner([a, b]);
    previewDrawings.length = 0;
    const moved = { ...b, layout: { ...b.layout!, x: 390 } };
    rerender({ template: { ...template, elements: [a, moved] } });
    fireEvent.focus(box("Поле a"));
    expect(previewDrawings).toEqual(["b"]);
  });

  it("shows the empty-canvas texts and a 1200 × 800 sheet without elements", () => {
    renderDesigner([]);
    expect(screen.getByText("Холст пуст")).toBeInTheDocument();
    expect(screen.getByText("Добавьте свой первый элемент")).toBeInTheDocument();
    expect(screen.getByRole("region", { name: "Холст" })).toHaveStyle({
      width: "1200px",
      height: "800px",
    });
  });

  it("keeps an element of an unknown kind as an empty frame and says so on the console", () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    renderDesigner([element("x", 50, { type: "calibration_conditions" })]);
    expect(box("Поле x")).toHaveTextContent("");
    expect(consoleError).toHaveBeenCalledWith(
      "Element definition for calibration_conditions not found",
    );
  });

  it("moves the focused element a grid step per arrow, resizes it with Shift, deletes it with Delete", async () => {
    const { props } = renderDesigner([element("a", 50)]);
    for (let presses = 0; presses < 20 && document.activeElement !== box("Поле a"); presses++) {
      await userEvent.tab();
    }
    expect(box("Поле a")).toHaveFocus();
    expect(box("Поле a")).toHaveAttribute("aria-pressed", "true");
    await userEvent.keyboard("{ArrowRight}{ArrowUp}");
    expect(props.onUpdate).toHaveBeenNthCalledWith(1, "a", {
      layout: { x: 70, y: 50, width: 300, height: 80, zIndex: 1 },
    });
    expect(props.onUpdate).toHaveBeenNthCalledWith(2, "a", {
      layout: { x: 50, y: 30, width: 300, height: 80, zIndex: 1 },
    });
    await userEvent.keyboard("{Shift>}{ArrowRight}{ArrowUp}{/Shift}");
    expect(props.onUpdate).toHaveBeenNthCalledWith(3, "a", {
      layout: { x: 50, y: 50, width: 320, height: 80, zIndex: 1 },
    });
    // The second press would make a text element lower than its kind allows.
    expect(props.onUpdate).toHaveBeenCalledTimes(3);
    await userEvent.keyboard("{Delete}");
    expect(props.onDelete).toHaveBeenCalledWith("a");
  });

  it("keeps the focus on the canvas when the focused element is deleted", async () => {
    const [a, b] = [element("a", 50), element("b", 370)];
    const { rerender, template } = renderDesigner([a, b]);
    box("Поле a").focus();
    await userEvent.keyboard("{Delete}");
    rerender({ template: { ...template, elements: [b] } });
    expect(screen.getByRole("region", { name: "Холст" })).toHaveFocus();
    await userEvent.tab();
    expect(box("Поле b")).toHaveFocus();
  });

  it("deletes at once from an element's control, without selecting it", async () => {
    const { props } = renderDesigner([element("a", 50)]);
    await userEvent.click(screen.getByRole("button", { name: "Удалить «Поле a»" }));
    expect(props.onDelete).toHaveBeenCalledWith("a");
    expect(box("Поле a")).toHaveAttribute("aria-pressed", "false");
  });
  it("names an element without caption after its kind, not after the kind's id", () => {
    renderDesigner([element("a", 50, { type: "fake_list", label: "", name: "" })]);
    expect(box("Список")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Изменить «Список»" })).toBeInTheDocument();
  });
});

describe("copy and paste", () => {
  const copyKey = () => fireEvent.keyDown(document, { key: "c", ctrlKey: true });
  const pasteKey = () => fireEvent.keyDown(document, { key: "v", ctrlKey: true });

  it("leaves the browser's own copy and paste alone while nothing is selected or copied", () => {
    const { props } = renderDesigner([element("a", 50)]);
    expect(copyKey()).toBe(true);
    expect(pasteKey()).toBe(true);
    expect(props.onAdd).not.toHaveBeenCalled();
  });

  it("pastes every copy 20 px right of and below the copied element, each with its own id", () => {
    const copied = element("a", 50, { targetCells: [{ sheet: "L", cell: "A1" }], order: 0 });
    const { props } = renderDesigner([copied, element("b", 370)]);
    fireEvent.focus(box("Поле a"));
    expect(copyKey()).toBe(false);
    act(() => {
      pasteKey();
      pasteKey();
    });
    const pasted = vi.mocked(props.onAdd).mock.calls.map(([e]) => e);
    expect(pasted).toHaveLength(2);
    for (const copy of pasted) {
      expect(copy).toEqual({
        ...copied,
        id: expect.stringMatching(/^\d+$/),
        order: 2,
        layout: { x: 70, y: 70, width: 300, height: 80, zIndex: 1 },
      });
    }
    expect(pasted[0].id).not.toBe(pasted[1].id);
  });

  it("hears no designer keys while a dialog is open", async () => {
    const { props } = renderDesigner([element("a", 50)], { canUndo: true });
    fireEvent.focus(box("Поле a"));
    copyKey();
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    pasteKey();
    fireEvent.keyDown(document, { key: "z", ctrlKey: true });
    expect(props.onAdd).not.toHaveBeenCalled();
    expect(props.onUndo).not.toHaveBeenCalled();
  });
});

describe("the toolbar", () => {
  it("tells assistive technology that a save failed, and why, not only on hover", () => {
    renderDesigner([], {
      saveState: { hasUnsavedChanges: true, isSaving: false, lastSaveError: "Сервер не отвечает" },
    });
    const chip = screen.getByText("Ошибка сохранения");
    expect(chip.closest("[aria-live]")).toHaveTextContent("Ошибка сохранения: Сервер не отвечает");
    expect(screen.getByRole("button", { name: "Повторить" })).toBeEnabled();
  });
});

describe("undo and redo", () => {
  it.each([
    [{ key: "z", ctrlKey: true }, "onUndo"],
    [{ key: "я", code: "KeyZ", metaKey: true }, "onUndo"],
    [{ key: "Z", ctrlKey: true, shiftKey: true }, "onRedo"],
    [{ key: "y", ctrlKey: true }, "onRedo"],
  ] as const)("%j calls %s", (keys, action) => {
    const { props } = renderDesigner([], { canUndo: true, canRedo: true });
    fireEvent.keyDown(document, keys);
    expect(props[action]).toHaveBeenCalledTimes(1);
  });

  it("offers toolbar buttons that are disabled when there is nothing to undo or redo", async () => {
    const { props } = renderDesigner([], { canUndo: true, canRedo: false });
    expect(screen.getByRole("button", { name: "Вернуть" })).toBeDisabled();
    await userEvent.click(screen.getByRole("button", { name: "Отменить" }));
    expect(props.onUndo).toHaveBeenCalledTimes(1);
  });
});

describe("the settings dialogs", () => {
  const addDialog = () => screen.getByRole("dialog", { name: "Добавить новый элемент" });

  it("opens with a fresh text form whose create button waits for a caption", async () => {
    renderDesigner([]);
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    const dialog = within(addDialog());
    expect(dialog.getByLabelText("Тип элемента")).toHaveTextContent("Текстовое поле");
    expect(dialog.getByRole("button", { name: "Добавить элемент" })).toBeDisabled();
    expect(dialog.getByText("Заполните обязательные поля")).toBeInTheDocument();
    expect(dialog.getByText("Настройки вида Текстовое поле")).toBeInTheDocument();
  });

  it("keeps the add form when cancelled and creates the element where the next one goes", async () => {
    const { props } = renderDesigner([element("a", 50), element("b", 370), element("c", 690)]);
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    await userEvent.type(within(addDialog()).getByLabelText("Подпись"), "Масса");
    await userEvent.click(within(addDialog()).getByRole("button", { name: "Отмена" }));
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    expect(within(addDialog()).getByLabelText("Подпись")).toHaveValue("Масса");
    await userEvent.click(within(addDialog()).getByRole("button", { name: "Добавить элемент" }));
    expect(props.onAdd).toHaveBeenCalledWith(
      expect.objectContaining({
        label: "Масса",
        name: "Масса",
        order: 3,
        layout: { x: 50, y: 150, width: 300, height: 80, zIndex: 1 },
      }),
    );
  });

  it("refuses a Cyrillic letter in a cell address with a warning and keeps Latin text as typed", async () => {
    renderDesigner([]);
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    const dialog = within(addDialog());
    await userEvent.click(dialog.getByRole("button", { name: "Добавить ячейку" }));
    await userEvent.type(dialog.getByLabelText("Адрес ячейки 1"), "a1Б");
    expect(dialog.getByLabelText("Адрес ячейки 1")).toHaveValue("a1");
    expect(screen.getByText("Кириллические символы не разрешены в адресе ячейки")).toBeVisible();
    expect(screen.getByText("Недопустимый символ")).toBeVisible();
    expect(dialog.getByText("Всего ячеек: 1")).toBeInTheDocument();
  });

  it("changing the kind empties the cells", async () => {
    renderDesigner([]);
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    const dialog = within(addDialog());
    await userEvent.click(dialog.getByRole("button", { name: "Добавить ячейку" }));
    await userEvent.click(dialog.getByLabelText("Тип элемента"));
    await userEvent.click(screen.getByRole("option", { name: "Список" }));
    expect(dialog.getByText("Добавьте ячейки для связи с элементом")).toBeInTheDocument();
  });

  it("edits an element, names it after its new caption, and changes nothing on cancel", async () => {
    const { props } = renderDesigner([element("a", 50, { name: "Поле a" })]);
    await userEvent.click(screen.getByRole("button", { name: "Изменить «Поле a»" }));
    const dialog = within(screen.getByRole("dialog", { name: "Редактировать элемент" }));
    expect(dialog.getByText('Измените параметры элемента "Поле a".')).toBeInTheDocument();
    await userEvent.clear(dialog.getByLabelText("Подпись"));
    await userEvent.type(dialog.getByLabelText("Подпись"), "Температура");
    await userEvent.click(dialog.getByRole("button", { name: "Отмена" }));
    expect(props.onUpdate).not.toHaveBeenCalled();

    await userEvent.click(screen.getByRole("button", { name: "Изменить «Поле a»" }));
    const again = within(screen.getByRole("dialog", { name: "Редактировать элемент" }));
    expect(again.getByLabelText("Подпись")).toHaveValue("Поле a");
    await userEvent.type(again.getByLabelText("Подпись"), "!");
    await userEvent.click(again.getByRole("button", { name: "Сохранить изменения" }));
    expect(props.onUpdate).toHaveBeenCalledWith(
      "a",
      expect.objectContaining({ label: "Поле a!", name: "Поле a!", id: "a" }),
    );
  });

  it("gives the focus back to whatever opened the dialog, however it closes", async () => {
    renderDesigner([element("a", 50)]);
    const add = screen.getByRole("button", { name: "Добавить" });
    await userEvent.click(add);
    await userEvent.keyboard("{Escape}");
    expect(add).toHaveFocus();

    box("Поле a").focus();
    await userEvent.keyboard("{Enter}");
    const dialog = within(screen.getByRole("dialog", { name: "Редактировать элемент" }));
    await userEvent.click(dialog.getByRole("button", { name: "Сохранить изменения" }));
    expect(box("Поле a")).toHaveFocus();

    const edit = screen.getByRole("button", { name: "Изменить «Поле a»" });
    await userEvent.click(edit);
    await userEvent.click(screen.getByRole("button", { name: "Отмена" }));
    expect(edit).toHaveFocus();
  });
});
