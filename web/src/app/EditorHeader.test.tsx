import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { EditorHeader, type EditorHeaderProps } from "@/app/EditorHeader";

const TEMPLATE = { id: "7", name: "Манометр МП-100" };

function renderHeader(props: Partial<EditorHeaderProps> = {}) {
  const onBack = vi.fn();
  const view = render(
    <MemoryRouter initialEntries={["/templates/7/edit"]}>
      <Routes>
        <Route
          path="/templates/7/edit"
          element={<EditorHeader template={TEMPLATE} onBack={onBack} {...props} />}
        />
        <Route path="/templates/7/elements" element={<p>Интерфейс</p>} />
        <Route path="/templates/7/protocols" element={<p>Протокол</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return { onBack, ...view };
}

const link = (name: string) => screen.getByRole("button", { name });

function deferred() {
  let resolve: () => void = () => {};
  let reject: (error: Error) => void = () => {};
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("EditorHeader and its leave guard", () => {
  it("shows the template and navigates at once when nothing is unsaved", async () => {
    const onBeforeNavigate = vi.fn(async () => {});
    renderHeader({ onBeforeNavigate });
    expect(screen.getByText("Редактор шаблонов")).toBeInTheDocument();
    expect(screen.getByText(TEMPLATE.name)).toBeInTheDocument();

    await userEvent.click(link("Создать протокол"));
    expect(screen.getByText("Протокол")).toBeInTheDocument();
    expect(onBeforeNavigate).not.toHaveBeenCalled();
  });

  it("saves first, ignores a second click meanwhile, then navigates", async () => {
    const save = deferred();
    const onBeforeNavigate = vi.fn(() => save.promise);
    renderHeader({ hasUnsavedChanges: true, onBeforeNavigate });

    await userEvent.click(link("Редактор интерфейса"));
    const busyLinks = screen.getAllByRole("button", { name: "Сохранение..." });
    expect(busyLinks).toHaveLength(2);
    busyLinks.forEach((busyLink) => expect(busyLink).toBeDisabled());
    expect(screen.getByRole("button", { name: "Назад" })).toBeDisabled();
    // A disabled button swallows clicks, so reach the guard the way a fast double click would.
    busyLinks[1].removeAttribute("disabled");
    await userEvent.click(busyLinks[1]);
    expect(onBeforeNavigate).toHaveBeenCalledTimes(1);

    save.resolve();
    expect(await screen.findByText("Интерфейс")).toBeInTheDocument();
  });

  it("stays on the page when the save fails and lets the user try again", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    const failure = new Error("нет связи");
    renderHeader({ hasUnsavedChanges: true, onBeforeNavigate: () => Promise.reject(failure) });

    await userEvent.click(link("Создать протокол"));
    expect(await screen.findByText("Редактор шаблонов")).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledExactlyOnceWith("Ошибка при навигации:", failure);
    expect(link("Создать протокол")).toBeEnabled();
    expect(link("Редактор интерфейса")).toBeEnabled();
  });

  it("does nothing while a save runs", async () => {
    const { onBack } = renderHeader({ isSaving: true, hasUnsavedChanges: true });
    for (const name of ["Назад", "Редактор интерфейса", "Создать протокол"]) {
      expect(link(name)).toBeDisabled();
      await userEvent.click(link(name));
    }
    expect(onBack).not.toHaveBeenCalled();
    expect(screen.getByText("Редактор шаблонов")).toBeInTheDocument();
  });

  it("calls onBack directly from the back button", async () => {
    const onBeforeNavigate = vi.fn(async () => {});
    const { onBack } = renderHeader({ hasUnsavedChanges: true, onBeforeNavigate });
    await userEvent.click(link("Назад"));
    expect(onBack).toHaveBeenCalledTimes(1);
    expect(onBeforeNavigate).not.toHaveBeenCalled();
  });
});
