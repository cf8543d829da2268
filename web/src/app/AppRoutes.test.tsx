import { render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, useLocation } from "react-router-dom";
import { ADMIN_AUTH_KEY } from "@/app/adminAuth";
import { AppRoutes } from "@/app/AppRoutes";

// The table is under test, not the pages: each page and the group store become markers.
vi.mock("@/catalogue/TemplatesPage", () => ({ TemplatesPage: () => <p>каталог</p> }));
vi.mock("@/workbook/TemplateEditorPage", () => ({ TemplateEditorPage: () => <p>редактор</p> }));
vi.mock("@/designer/InterfaceEditorPage", () => ({
  InterfaceEditorPage: () => <p>интерфейс</p>,
}));
vi.mock("@/protocol/archive/ProtocolArchivePage", () => ({
  ProtocolArchivePage: () => <p>архив</p>,
}));
vi.mock("@/protocol/ProtocolPage", () => ({ ProtocolPage: () => <p>протокол</p> }));
vi.mock("@/standards/StandardsManagementPage", () => ({
  StandardsManagementPage: () => <p>эталоны</p>,
}));
vi.mock("@/stores/GroupProvider", () => ({
  GroupProvider: ({ children }: { children: ReactNode }) => <section>{children}</section>,
}));

function LocationProbe() {
  return <output>{useLocation().pathname}</output>;
}

function renderAt(path: string) {
  return render(
    <MemoryRouter initialEntries={[path]}>
      <AppRoutes />
      <LocationProbe />
    </MemoryRouter>,
  );
}

const location = () => screen.getByRole("status").textContent;

describe("route table", () => {
  afterEach(() => localStorage.clear());

  it("sends / on to /templates inside the layout shell", () => {
    renderAt("/");
    expect(location()).toBe("/templates");
    expect(screen.getByRole("main")).toHaveTextContent("каталог");
  });

  it.each([
    ["/TEMPLATES", "каталог"],
    ["/templates/", "каталог"],
    ["/Standards-Management", "эталоны"],
    ["/templates/5/protocols", "протокол"],
    ["/protocols", "архив"],
  ])("%s opens the %s page inside the layout shell without a login", (path, page) => {
    renderAt(path);
    expect(location()).toBe(path);
    expect(screen.getByRole("main")).toHaveTextContent(page);
  });

  it("wraps only the catalogue in the group store", () => {
    renderAt("/templates");
    expect(screen.getByText("каталог").parentElement?.tagName).toBe("SECTION");
  });

  it("draws nothing at all for an unknown path", () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { container } = renderAt("/nothing-here");
    expect(container.children).toHaveLength(1);
    expect(screen.queryByRole("main")).not.toBeInTheDocument();
  });

  it.each(["/templates/5/edit", "/templates/5/elements"])(
    "%s without a valid login leads to the login page, outside the shell",
    (path) => {
      renderAt(path);
      expect(location()).toBe("/login");
      // The login page is its own main landmark; inside the shell there would be two.
      expect(screen.getByRole("main")).toHaveTextContent(/^Вход в режим администратора/);
    },
  );

  it.each([
    ["/templates/5/edit", "редактор"],
    ["/templates/5/elements", "интерфейс"],
  ])("opens %s while the login is valid", (path, page) => {
    localStorage.setItem(
      ADMIN_AUTH_KEY,
      JSON.stringify({ hash: "0f".repeat(32), expiresAt: Date.now() + 60_000 }),
    );
    renderAt(path);
    expect(location()).toBe(path);
    expect(screen.getByRole("main")).toHaveTextContent(page);
  });
});
