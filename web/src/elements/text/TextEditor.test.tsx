import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { element, renderEditor, renderPreview } from "@/test/renderElement";
import { textElement } from "./textElement";

it("each switch changes only its own field and reports the whole record", async () => {
  const config = element({ type: "text", name: "Номер", placeholder: "№" });
  const { lastChange } = renderEditor(textElement, config);
  await userEvent.click(screen.getByRole("checkbox", { name: "Показывать кнопку +1" }));
  expect(lastChange()).toEqual({ ...config, showIncrementButton: true });
  await userEvent.click(screen.getByRole("checkbox", { name: "Только текстовое значение" }));
  expect(lastChange()).toEqual({ ...config, showIncrementButton: true, addZeroWidthSpace: true });
});

it("the preview shows the caption, the hint and a disabled +1", () => {
  renderPreview(
    textElement,
    element({
      type: "text",
      name: "Номер",
      required: true,
      placeholder: "№",
      showIncrementButton: true,
    }),
  );
  expect(screen.getByText("Номер")).toHaveTextContent("Номер*");
  expect(document.querySelector("input")).toHaveAttribute("placeholder", "№");
  expect(document.querySelector("button")).toBeDisabled();
});
