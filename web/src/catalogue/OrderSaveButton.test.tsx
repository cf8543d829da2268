import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { OrderSaveButton } from "./OrderSaveButton";

const noop = () => {};

it.each([
  [
    { hasUnsavedChanges: false, lastSaveError: null },
    "Порядок сохранен",
    "Порядок сохранен",
    false,
  ],
  [
    { hasUnsavedChanges: true, lastSaveError: null },
    "Сохранить порядок (5)",
    "Сохранить изменения порядка (5 шаблонов)",
    true,
  ],
  [
    { hasUnsavedChanges: true, lastSaveError: "сбой" },
    "Повторить",
    "Повторить сохранение порядка",
    true,
  ],
])("%j reads %j", (state, text, tooltip, enabled) => {
  render(
    <OrderSaveButton
      {...state}
      isSaving={false}
      changedCount={5}
      onSave={noop}
      onClearError={noop}
    />,
  );
  const button = screen.getByRole("button", { name: text });
  expect(button).toHaveAttribute("title", tooltip);
  expect(button.hasAttribute("disabled")).toBe(!enabled);
});

it("shows a failure with its message, and lets it be hidden", async () => {
  const onClearError = vi.fn();
  render(
    <OrderSaveButton
      hasUnsavedChanges
      isSaving={false}
      lastSaveError="Ошибка при обновлении шаблона на сервере"
      onSave={noop}
      onClearError={onClearError}
    />,
  );
  expect(screen.getByText("Ошибка сохранения порядка")).toHaveAttribute(
    "title",
    "Ошибка при обновлении шаблона на сервере",
  );
  await userEvent.click(screen.getByRole("button", { name: "Скрыть ошибку сохранения порядка" }));
  expect(onClearError).toHaveBeenCalled();
});

it("cannot be pressed while saving", () => {
  render(
    <OrderSaveButton
      hasUnsavedChanges
      isSaving
      lastSaveError={null}
      onSave={noop}
      onClearError={noop}
    />,
  );
  expect(screen.getByText("Сохранение порядка...")).toBeInTheDocument();
  expect(screen.getByRole("button", { name: /Сохранить порядок/ })).toBeDisabled();
});
