import { act, renderHook } from "@testing-library/react";
import { FocusRegistry } from "./focusRegistry";
import type { GridContext } from "./gridContext";
import { copiedKeysOf, GridStore, type CopiedCells } from "./gridStore";
import { useCopyMarkLifetime } from "./useCopyMarkLifetime";

const copied: CopiedCells = {
  data: [{ row: 0, col: 0, value: "1", rawValue: "1" }],
  sourceSheet: "report",
  isCut: false,
};

it("drops the copy marks 30 seconds after the copy, counted from the latest one", () => {
  vi.useFakeTimers();
  const store = new GridStore();
  const context = { store, focus: new FocusRegistry() } as unknown as GridContext;
  renderHook(() => useCopyMarkLifetime(context));
  act(() => store.update({ copied, copiedKeys: copiedKeysOf(copied) }));
  act(() => vi.advanceTimersByTime(20_000));
  const again = { ...copied };
  act(() => store.update({ copied: again, copiedKeys: copiedKeysOf(again) }));
  act(() => vi.advanceTimersByTime(20_000));
  expect(store.getState().copied).toBe(again);
  act(() => vi.advanceTimersByTime(10_000));
  expect(store.getState().copied).toBeNull();
  expect(store.getState().copiedKeys.size).toBe(0);
  vi.useRealTimers();
});
