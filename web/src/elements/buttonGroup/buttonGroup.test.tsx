import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { element, renderEditor, renderLive, renderPreview } from "@/test/renderElement";
import { buttonGroupElement } from "./buttonGroupElement";

const options = [
  { value: "1", label: "Годен" },
  { value: "2", label: "Не годен" },
];
const group = (fields = {}) =>
  element({ type: "button_group", name: "Заключение", options, ...fields });

describe("live field", () => {
  it.each(["default", "outline", "ghost"] as const)(
    "in the %s style reports the pressed value and shows which button is pressed",
    async (buttonStyle) => {
      const { changes } = renderLive(buttonGroupElement, group({ buttonStyle }));
      const buttons = screen.getAllByRole("button");
      const unpressedLook = buttons[0].className;
      await userEvent.click(screen.getByRole("button", { name: "Не годен" }));
      expect(changes).toHaveBeenLastCalledWith("2");
      expect(screen.getByRole("button", { name: "Не годен" })).toHaveAttribute(
        "aria-pressed",
        "true",
      );
      expect(screen.getByRole("button", { name: "Годен" })).toHaveAttribute(
        "aria-pressed",
        "false",
      );
      // Pressed and unpressed buttons never look the same, also in the filled default style.
      expect(screen.getByRole("button", { name: "Не годен" }).className).not.toBe(unpressedLook);
    },
  );

  it("asks for a choice while required and empty, and stops asking once pressed", async () => {
    renderLive(buttonGroupElement, group({ required: true }));
    const buttons = screen.getByRole("group", { name: "Заключение" });
    expect(buttons).toHaveAccessibleDescription("Это поле обязательно для заполнения");
    await userEvent.click(screen.getByRole("button", { name: "Годен" }));
    expect(screen.queryByText("Это поле обязательно для заполнения")).toBeNull();
  });

  it("draws an option without caption as an empty button on the page, numbered in the preview", () => {
    const blank = group({ options: [{ value: "x", label: "" }] });
    renderLive(buttonGroupElement, blank);
    // Empty to the eye, yet a screen reader still has a name to announce.
    expect(screen.getByRole("button", { name: "Кнопка 1" })).toHaveTextContent("");
    renderPreview(buttonGroupElement, blank);
    expect(screen.getByText("Кнопка 1")).toBeInTheDocument();
  });

  it.each([
    [{}, "Добавьте кнопки"],
    [{ placeholder: "Здесь будут кнопки" }, "Здесь будут кнопки"],
  ])("the preview without buttons shows %j as %s", (fields, text) => {
    renderPreview(buttonGroupElement, group({ options: [], ...fields }));
    expect(screen.getByText(text)).toBeInTheDocument();
  });
});

describe("editor", () => {
  it("sets the style, and adds, edits and removes buttons without checking them", async () => {
    const { lastChange } = renderEditor(buttonGroupElement, group({ options: [] }));
    expect(screen.getByRole("button", { name: "Обычный" })).toHaveAttribute("aria-pressed", "true");
    await userEvent.click(screen.getByRole("button", { name: "Контурный" }));
    expect(lastChange()?.buttonStyle).toBe("outline");
    expect(screen.getByRole("button", { name: "Контурный" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );

    await userEvent.click(screen.getByRole("button", { name: "Добавить кнопку" }));
    await userEvent.click(screen.getByRole("button", { name: "Добавить кнопку" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Текст кнопки 1" }), "Да");
    await userEvent.type(screen.getByRole("textbox", { name: "Текст кнопки 2" }), "Да");
    expect(lastChange()).toMatchObject({
      buttonStyle: "outline",
      options: [
        { value: "", label: "Да" },
        { value: "", label: "Да" },
      ],
    });
    await userEvent.click(screen.getByRole("button", { name: "Удалить 1" }));
    expect(lastChange()?.options).toEqual([{ value: "", label: "Да" }]);
  });
});
