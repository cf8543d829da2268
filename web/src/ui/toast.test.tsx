import { act, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { ToastProvider, useToast, type ToastOperations } from "@/ui/toast";

function renderWithToasts() {
  let operations: ToastOperations | undefined;
  function Capture() {
    const current = useToast();
    useEffect(() => {
      operations = current;
    });
    return null;
  }
  const { unmount } = render(
    <ToastProvider>
      <Capture />
    </ToastProvider>,
  );
  return { toasts: () => operations!, unmount };
}

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe("ToastProvider", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("keeps toasts in the order they were added, the oldest first in the stack", () => {
    const { toasts } = renderWithToasts();
    act(() => {
      toasts().success("первое");
      toasts().error("второе", { title: "Заголовок" });
      toasts().info("третье");
    });
    const items = screen.getAllByRole("status");
    expect(items.map((item) => item.textContent)).toEqual(["первое", "Заголовоквторое", "третье"]);
    expect(items.map((item) => item.dataset.toastType)).toEqual(["success", "error", "info"]);
    // The stack reverses the column, so the first toast stands at the bottom.
    expect(items[0].parentElement).toHaveClass("flex-col-reverse");
  });

  it.each([
    { duration: undefined, leavesAfter: 5000 },
    { duration: 0, leavesAfter: 5000 },
    { duration: 3000, leavesAfter: 3000 },
  ])(
    "a toast with duration $duration starts leaving after $leavesAfter ms",
    ({ duration, leavesAfter }) => {
      const { toasts } = renderWithToasts();
      act(() => toasts().warning("Внимание", { duration }));
      advance(16);
      expect(screen.getByRole("status")).toHaveClass("opacity-100");

      advance(leavesAfter - 17);
      expect(screen.getByRole("status")).toHaveClass("opacity-100");
      advance(1);
      expect(screen.getByRole("status")).toHaveClass("opacity-0", "-translate-x-full");
      advance(300);
      expect(screen.queryByRole("status")).not.toBeInTheDocument();
    },
  );

  it("slides a toast out on its close button and removes it 300 ms later", () => {
    const { toasts } = renderWithToasts();
    act(() => toasts().info("Готово"));
    advance(16);
    act(() => screen.getByRole("button", { name: "Закрыть" }).click());
    expect(screen.getByRole("status")).toHaveClass("opacity-0");
    advance(299);
    expect(screen.getByRole("status")).toBeInTheDocument();
    advance(1);
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
  });

  it("cancels the pending lifetime when the provider goes away", () => {
    const { toasts, unmount } = renderWithToasts();
    act(() => toasts().info("раз"));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("useToast", () => {
  it("fails outside a ToastProvider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    function Orphan() {
      useToast();
      return null;
    }
    expect(() => render(<Orphan />)).toThrow("useToast must be used within a ToastProvider");
  });
});
