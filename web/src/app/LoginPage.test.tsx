import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { loginAdmin, type LoginOutcome } from "@/app/adminAuth";
import { LoginPage } from "@/app/LoginPage";

vi.mock("@/app/adminAuth", () => ({ loginAdmin: vi.fn() }));
const mockedLogin = vi.mocked(loginAdmin);

function renderLoginPage() {
  render(
    <MemoryRouter initialEntries={["/templates", "/login"]} initialIndex={1}>
      <Routes>
        <Route path="/login" element={<LoginPage />} />
        <Route path="/templates" element={<p>Каталог</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return {
    field: screen.getByPlaceholderText("Пароль") as HTMLInputElement,
    button: screen.getByRole("button"),
  };
}

describe("LoginPage", () => {
  afterEach(() => mockedLogin.mockReset());

  it("focuses the field and cannot be submitted while it is empty", async () => {
    const { field, button } = renderLoginPage();
    expect(field).toHaveFocus();
    expect(field).toHaveAttribute("type", "password");
    expect(button).toBeDisabled();
    await userEvent.keyboard("{Enter}");
    expect(mockedLogin).not.toHaveBeenCalled();
  });

  it("shows the check running, then continues at the catalogue", async () => {
    let finish: (outcome: LoginOutcome) => void = () => {};
    mockedLogin.mockReturnValue(new Promise((resolve) => (finish = resolve)));
    const { field, button } = renderLoginPage();
    await userEvent.type(field, " пароль {Enter}");
    expect(mockedLogin).toHaveBeenCalledWith(" пароль ");
    expect(button).toHaveTextContent("Проверка...");
    expect(button).toBeDisabled();

    finish("ok");
    expect(await screen.findByText("Каталог")).toBeInTheDocument();
  });

  it("after a wrong password empties the field and keeps the error line while typing", async () => {
    mockedLogin.mockResolvedValue("wrong-password");
    const { field, button } = renderLoginPage();
    await userEvent.type(field, "неверно");
    await userEvent.click(button);

    expect(await screen.findByRole("alert")).toHaveTextContent("Неверный пароль");
    expect(field).toHaveValue("");
    expect(field).toHaveClass("border-red-400");
    await userEvent.type(field, "снова");
    expect(screen.getByRole("alert")).toHaveTextContent("Неверный пароль");
    expect(button).toHaveTextContent("Войти");
  });

  it.each([
    ["unreachable", "Сервер недоступен, попробуйте ещё раз"],
    ["too-many-attempts", "Слишком много попыток входа, попробуйте через минуту"],
  ] as const)("on %s keeps the typed password and says why", async (outcome, text) => {
    mockedLogin.mockResolvedValue(outcome);
    const { field } = renderLoginPage();
    await userEvent.type(field, "пароль{Enter}");
    expect(await screen.findByRole("alert")).toHaveTextContent(text);
    expect(field).toHaveValue("пароль");
  });
});
