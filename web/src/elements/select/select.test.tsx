import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { element, openList, renderEditor, renderLive, renderPreview } from "@/test/renderElement";
import { selectElement } from "./selectElement";

const options = [
  { value: "1", label: "Годен" },
  { value: "  ", label: "Пустой" },
  { value: "2", label: "Не годен" },
];
const list = (fields = {}) =>
  element({ type: "select", id: "s1", label: "Итог", options, ...fields });

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "log").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe("live field", () => {
  it("offers only options with a value, stores the choice, then reports the value", async () => {
    const { changes } = renderLive(selectElement, list());
    const trigger = screen.getByRole("combobox", { name: "Итог" });
    expect(trigger).toHaveTextContent("Выберите значение");
    await openList(trigger);
    const offered = screen.getAllByRole("option").map((option) => option.textContent);
    expect(offered).toEqual(["Годен", "Не годен"]);
    await userEvent.click(screen.getByRole("option", { name: "Не годен" }));
    expect(changes).toHaveBeenLastCalledWith("2");
    expect(localStorage.getItem("select_s1")).toBe("2");
    expect(trigger).toHaveTextContent("Не годен");
  });

  it("shows the kept choice when there is no value, and gives it as the initial value", () => {
    localStorage.setItem("select_s1", "1");
    renderLive(selectElement, list());
    expect(screen.getByRole("combobox")).toHaveTextContent("Годен");
    expect(selectElement.getInitialValue?.(list())).toBe("1");
    expect(console.log).toHaveBeenCalledWith("SelectElement getInitialValue:", {
      elementId: "s1",
      storageKey: "select_s1",
      value: "1",
      config: list(),
    });
  });

  it("shows a kept value whose option has since been removed, since that value is written", () => {
    localStorage.setItem("select_s1", "3");
    renderLive(selectElement, list());
    expect(screen.getByRole("combobox", { name: "Итог" })).toHaveTextContent("3");
  });

  it.each([
    [{ id: "s9" }, "select_s9"],
    [{ id: "", placeholder: "Класс" }, "select_Класс"],
    [{ id: "", placeholder: "" }, "select_default"],
  ])("keeps the choice of %j under %s", async (fields, key) => {
    renderLive(selectElement, list(fields));
    await openList(screen.getByRole("combobox"));
    await userEvent.click(screen.getByRole("option", { name: "Годен" }));
    expect(localStorage.getItem(key)).toBe("1");
  });

  it("the preview shows the placeholder and lists the same options", async () => {
    renderPreview(selectElement, list({ placeholder: "Решение" }));
    const trigger = screen.getByRole("combobox", { name: "Итог" });
    expect(trigger).toHaveTextContent("Решение");
    await openList(trigger);
    expect(screen.getAllByRole("option")).toHaveLength(2);
  });
});

describe("editor", () => {
  it("adds, edits and removes options, reporting the whole option list", async () => {
    const { lastChange } = renderEditor(selectElement, list({ options: [] }));
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    expect(lastChange()?.options).toEqual([{ value: "", label: "" }]);
    await userEvent.type(screen.getByRole("textbox", { name: "Значение 1" }), "a");
    await userEvent.type(screen.getByRole("textbox", { name: "Подпись 1" }), "Б");
    expect(lastChange()).toMatchObject({ id: "s1", options: [{ value: "a", label: "Б" }] });
    await userEvent.click(screen.getByRole("button", { name: "Удалить 1" }));
    expect(lastChange()?.options).toEqual([]);
  });

  it("hands the focus to the option that takes the place of a removed one", async () => {
    const options = [
      { value: "1", label: "Один" },
      { value: "2", label: "Два" },
    ];
    renderEditor(selectElement, list({ options }));
    await userEvent.click(screen.getByRole("button", { name: "Удалить 1" }));
    expect(screen.getByRole("textbox", { name: "Значение 1" })).toHaveValue("2");
    expect(screen.getByRole("textbox", { name: "Значение 1" })).toHaveFocus();
  });

  it("refuses a caption another option has, ignoring case and blanks, with a warning", async () => {
    const { changes } = renderEditor(
      selectElement,
      list({ options: [{ value: "y", label: "да " }] }),
    );
    await userEvent.click(screen.getByRole("button", { name: "Добавить" }));
    const label = screen.getByRole("textbox", { name: "Подпись 2" });
    await userEvent.type(label, "Да");
    expect(label).toHaveValue("Д");
    expect(screen.getByText('Такая подпись уже существует: "Да"')).toBeInTheDocument();
    expect(changes.mock.lastCall?.[0].options).toEqual([
      { value: "y", label: "да " },
      { value: "", label: "Д" },
    ]);
  });

  it("marks every repeated caption of stored data and accepts repeated values", () => {
    renderEditor(
      selectElement,
      list({
        options: [
          { value: "1", label: "Да" },
          { value: "1", label: " да" },
          { value: "", label: "" },
          { value: "", label: "" },
        ],
      }),
    );
    const marked = screen
      .getAllByRole("textbox", { name: /^Подпись/ })
      .map((input) => input.getAttribute("aria-invalid") === "true");
    expect(marked).toEqual([true, true, false, false]);
    const first = screen.getByRole("textbox", { name: "Подпись 1" });
    expect(first).toHaveAccessibleDescription("Такая подпись уже существует");
    expect(within(first.closest("li")!).getByText("Такая подпись уже существует")).toBeVisible();
  });
});
