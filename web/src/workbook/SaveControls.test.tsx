import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { SaveButton, SaveErrorChip, StatusArea, type SaveState } from "./SaveControls";

const state = (change: Partial<SaveState>): SaveState => ({
  isSaving: false,
  isLoading: false,
  hasUnsavedChanges: false,
  lastSaveError: null,
  manualSave: vi.fn(),
  clearError: vi.fn(),
  ...change,
});

describe("SaveButton", () => {
  it.each([
    [{}, "Сохранено", "Все изменения сохранены", "text-muted-foreground"],
    [{ hasUnsavedChanges: true }, "Сохранить", "Есть несохраненные изменения", "text-primary"],
    [{ lastSaveError: "HTTP 500" }, "Повторить", "Повторить сохранение", "text-destructive"],
    [
      { lastSaveError: "HTTP 500", hasUnsavedChanges: true },
      "Повторить",
      "Повторить сохранение",
      "text-primary",
    ],
  ])("in state %o reads %s", (change, label, title, colour) => {
    render(<SaveButton {...state(change)} />);
    const button = screen.getByRole("button", { name: label });
    expect(button).toHaveAttribute("title", title);
    expect(button).toHaveClass(colour);
  });

  it("saves on a press and is disabled while a save runs", async () => {
    const save = state({ hasUnsavedChanges: true });
    const { rerender } = render(<SaveButton {...save} />);
    await userEvent.click(screen.getByRole("button", { name: "Сохранить" }));
    expect(save.manualSave).toHaveBeenCalledOnce();
    rerender(<SaveButton {...save} isSaving />);
    expect(screen.getByRole("button", { name: "Сохранить" })).toBeDisabled();
  });
});

describe("status and error", () => {
  it.each([
    [{ isSaving: true, isLoading: true, isCalculating: true }, "Сохранение..."],
    [{ isSaving: false, isLoading: true, isCalculating: true }, "Загрузка..."],
    [{ isSaving: false, isLoading: false, isCalculating: true }, "Расчет..."],
  ])("shows %o as %s", (flags, text) => {
    render(<StatusArea {...flags} />);
    expect(screen.getByRole("status")).toHaveTextContent(text);
  });

  it("shows nothing when idle", () => {
    const { container } = render(
      <StatusArea isSaving={false} isLoading={false} isCalculating={false} />,
    );
    expect(container).toBeEmptyDOMElement();
  });

  it("shows the error's text as its tooltip and clears it on the cross", async () => {
    const clear = vi.fn();
    render(<SaveErrorChip error="Ошибка при обновлении листа на сервере" onClear={clear} />);
    expect(screen.getByText("Ошибка").closest("[title]")).toHaveAttribute(
      "title",
      "Ошибка при обновлении листа на сервере",
    );
    await userEvent.click(screen.getByRole("button", { name: "Скрыть ошибку сохранения" }));
    expect(clear).toHaveBeenCalledOnce();
  });
});
