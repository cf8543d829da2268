import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Sidebar, SidebarProvider, SidebarTrigger, useSidebar } from "@/ui/sidebar";

function StateProbe() {
  const { state, openMobile } = useSidebar();
  return <output>{`${state} ${openMobile ? "drawer-open" : "drawer-closed"}`}</output>;
}

function renderSidebar(width: number) {
  window.innerWidth = width;
  return render(
    <SidebarProvider>
      <Sidebar>Меню</Sidebar>
      <SidebarTrigger />
      <StateProbe />
    </SidebarProvider>,
  );
}

const probe = () => screen.getByRole("status").textContent;

describe("side bar", () => {
  beforeEach(() => {
    document.cookie = "sidebar_state=; path=/; max-age=0";
  });

  it("Ctrl+B and Cmd+B toggle it, suppress the browser's meaning and remember the state in a cookie", () => {
    renderSidebar(1280);
    expect(probe()).toBe("expanded drawer-closed");

    const ctrlB = new KeyboardEvent("keydown", { key: "b", ctrlKey: true, cancelable: true });
    act(() => void window.dispatchEvent(ctrlB));
    expect(ctrlB.defaultPrevented).toBe(true);
    expect(probe()).toBe("collapsed drawer-closed");
    expect(document.cookie).toContain("sidebar_state=false");

    act(() => void fireEvent.keyDown(window, { key: "b", metaKey: true }));
    expect(probe()).toBe("expanded drawer-closed");
    expect(document.cookie).toContain("sidebar_state=true");
  });

  it("starts from defaultOpen whatever the cookie says", () => {
    document.cookie = "sidebar_state=false; path=/";
    renderSidebar(1280);
    expect(probe()).toBe("expanded drawer-closed");
  });

  it("on a narrow window is a drawer that the trigger opens and a backdrop click closes", async () => {
    const { container } = renderSidebar(767);
    expect(screen.queryByText("Меню")).not.toBeInTheDocument();

    await userEvent.click(
      screen.getByRole("button", { name: "Показать или скрыть боковую панель" }),
    );
    expect(probe()).toBe("expanded drawer-open");
    await userEvent.click(screen.getByText("Меню"));
    expect(probe()).toBe("expanded drawer-open");

    const backdrop = container.ownerDocument.querySelector('[data-slot="sidebar-backdrop"]')!;
    await userEvent.click(backdrop);
    expect(probe()).toBe("expanded drawer-closed");
    expect(screen.queryByText("Меню")).not.toBeInTheDocument();
  });

  it("follows the window width when it is resized", () => {
    renderSidebar(1280);
    expect(document.querySelector('[data-slot="sidebar-container"]')).toBeInTheDocument();
    act(() => {
      window.innerWidth = 500;
      window.dispatchEvent(new Event("resize"));
    });
    expect(document.querySelector('[data-slot="sidebar-container"]')).not.toBeInTheDocument();
  });

  it("useSidebar fails outside its provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<StateProbe />)).toThrow(
      "useSidebar must be used within a SidebarProvider.",
    );
  });
});
