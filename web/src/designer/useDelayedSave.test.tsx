import { act, renderHook } from "@testing-library/react";
import { useDelayedSave } from "./useDelayedSave";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("useDelayedSave", () => {
  it("shows the save state and calls the latest save action after the delay", async () => {
    const first = vi.fn(() => Promise.resolve());
    const latest = vi.fn(() => Promise.resolve());
    const view = renderHook(({ save }) => useDelayedSave<string>(save), {
      initialProps: { save: first },
    });
    act(() => view.result.current.updateData("a"));
    expect(view.result.current.hasUnsavedChanges).toBe(true);
    view.rerender({ save: latest });
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(first).not.toHaveBeenCalled();
    expect(latest).toHaveBeenCalledWith("a");
    expect(view.result.current).toMatchObject({ hasUnsavedChanges: false, isSaving: false });
  });

  it("drops the pending save when the screen goes away", async () => {
    const save = vi.fn(() => Promise.resolve());
    const view = renderHook(() => useDelayedSave<string>(save, undefined, 500));
    act(() => view.result.current.updateData("a"));
    view.unmount();
    await vi.advanceTimersByTimeAsync(1000);
    expect(save).not.toHaveBeenCalled();
  });
});
