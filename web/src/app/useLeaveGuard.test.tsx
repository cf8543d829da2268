import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, useLocation } from "react-router-dom";
import { useLeaveGuard, type LeaveGuardOptions } from "@/app/useLeaveGuard";

function renderGuard(initialOptions: LeaveGuardOptions) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MemoryRouter initialEntries={["/templates", "/templates/3/edit"]} initialIndex={1}>
      {children}
    </MemoryRouter>
  );
  return renderHook(
    (options: LeaveGuardOptions) => ({ guard: useLeaveGuard(options), location: useLocation() }),
    { wrapper, initialProps: initialOptions },
  );
}

describe("useLeaveGuard", () => {
  it("does nothing while a save runs, and steps back in the history once it has ended", async () => {
    const onBeforeNavigate = vi.fn(async () => {});
    const { result, rerender } = renderGuard({ isSaving: true, onBeforeNavigate });
    await act(() => result.current.guard.safeNavigate(-1));
    expect(result.current.location.pathname).toBe("/templates/3/edit");
    expect(onBeforeNavigate).not.toHaveBeenCalled();

    rerender({ isSaving: false, hasUnsavedChanges: true, onBeforeNavigate });
    await act(() => result.current.guard.safeNavigate(-1));
    expect(onBeforeNavigate).toHaveBeenCalledTimes(1);
    expect(result.current.location.pathname).toBe("/templates");
    expect(result.current.guard.isNavigating).toBe(false);
  });

  it("uses the options of the latest drawing even through an old safeNavigate", async () => {
    const onBeforeNavigate = vi.fn(async () => {});
    const { result, rerender } = renderGuard({ onBeforeNavigate });
    const firstSafeNavigate = result.current.guard.safeNavigate;
    rerender({ hasUnsavedChanges: true, onBeforeNavigate });
    await act(() => firstSafeNavigate("/standards-management"));
    expect(onBeforeNavigate).toHaveBeenCalledTimes(1);
    expect(result.current.location.pathname).toBe("/standards-management");
  });
});
