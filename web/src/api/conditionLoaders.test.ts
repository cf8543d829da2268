import { act, renderHook, waitFor } from "@testing-library/react";
import { useDailyConditions, useLaboratories, useLaboratoryData } from "./conditionLoaders";
import { json, reply, startMockApi, status } from "./mockApi";

startMockApi();
beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});

// Holds each reply until the test releases it, so replies can arrive out of order.
function heldReplies() {
  const waiting = new Map<string, () => void>();
  return {
    until: (name: string) => new Promise<void>((resolve) => waiting.set(name, resolve)),
    release: (name: string) => waiting.get(name)?.(),
  };
}

const dayRecord = (id: string, date: string) => ({
  id,
  conditions: { t: date },
  measurement_date: date,
});

describe("useDailyConditions", () => {
  it("drops a reply that arrives after the day has changed", async () => {
    const held = heldReplies();
    reply("GET", "/daily-conditions/", async () => {
      const date = "2025-03-05";
      await held.until(date);
      return json({ daily_conditions: [dayRecord("old", date)] });
    });
    const view = renderHook(({ date }) => useDailyConditions("l1", date), {
      initialProps: { date: "2025-03-05" },
    });
    expect(view.result.current.isLoading).toBe(true);
    reply(
      "GET",
      "/daily-conditions/",
      json({ daily_conditions: [dayRecord("new", "2025-03-06")] }),
    );
    view.rerender({ date: "2025-03-06" });
    expect(view.result.current.data).toBeNull();
    await waitFor(() => expect(view.result.current.data?.id).toBe("new"));
    held.release("2025-03-05");
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(view.result.current.data?.id).toBe("new");
  });

  it("forgets the loaded record at once when the laboratory changes", async () => {
    reply("GET", "/daily-conditions/", json({ daily_conditions: [dayRecord("a", "2025-03-05")] }));
    const view = renderHook(({ lab }) => useDailyConditions(lab, "2025-03-05"), {
      initialProps: { lab: "l1" },
    });
    await waitFor(() => expect(view.result.current.data?.id).toBe("a"));
    view.rerender({ lab: "l2" });
    expect(view.result.current.data).toBeNull();
    expect(view.result.current.isLoading).toBe(true);
  });

  it("forgets the loaded record when the day changes back before the other day's reply", async () => {
    const held = heldReplies();
    reply("GET", "/daily-conditions/", json({ daily_conditions: [dayRecord("a", "2025-03-05")] }));
    const view = renderHook(({ date }) => useDailyConditions("l1", date), {
      initialProps: { date: "2025-03-05" },
    });
    await waitFor(() => expect(view.result.current.data?.id).toBe("a"));
    reply("GET", "/daily-conditions/", async () => {
      await held.until("reply");
      return json({ daily_conditions: [] });
    });
    view.rerender({ date: "2025-03-06" });
    view.rerender({ date: "2025-03-05" });
    expect(view.result.current).toMatchObject({ data: null, isLoading: true });
    held.release("reply");
  });

  it("holds no data after a failed load and loads nothing without a day", async () => {
    reply("GET", "/daily-conditions/", () => status(500));
    const view = renderHook(({ date }) => useDailyConditions("l1", date), {
      initialProps: { date: "2025-03-05" as string | undefined },
    });
    await waitFor(() => expect(view.result.current.isError).toBe(true));
    expect(view.result.current.data).toBeNull();
    expect(console.error).toHaveBeenCalledWith(
      "Ошибка загрузки ежедневных условий:",
      new Error("Ошибка загрузки условий"),
    );
    view.rerender({ date: undefined });
    expect(view.result.current).toMatchObject({ data: null, isLoading: false, isError: false });
    await expect(view.result.current.save({})).rejects.toThrow("Не указаны лаборатория или дата");
  });

  it("saves into the loaded record and keeps the saved record", async () => {
    reply("GET", "/daily-conditions/", json({ daily_conditions: [dayRecord("d1", "2025-03-05")] }));
    reply("PATCH", "/daily-conditions/d1", json({ id: "d1" }));
    reply(
      "GET",
      "/daily-conditions/d1",
      json({ daily_condition: { id: "d1", conditions: { t: "22" } } }),
    );
    const { result } = renderHook(() => useDailyConditions("l1", "2025-03-05"));
    await waitFor(() => expect(result.current.data?.id).toBe("d1"));
    await act(() => result.current.save({ t: "22" }));
    expect(result.current.data?.conditions).toEqual({ t: "22" });
    expect(result.current.isSaving).toBe(false);
  });

  it("does not put a save's result under a day chosen while it was running", async () => {
    const held = heldReplies();
    reply("GET", "/daily-conditions/", json({ daily_conditions: [] }));
    reply("POST", "/daily-conditions/", async () => {
      await held.until("save");
      return json({ id: "d1" });
    });
    reply("GET", "/daily-conditions/d1", json({ daily_condition: dayRecord("d1", "2025-03-05") }));
    const view = renderHook(({ date }) => useDailyConditions("l1", date), {
      initialProps: { date: "2025-03-05" },
    });
    await waitFor(() => expect(view.result.current.isLoading).toBe(false));
    let saving: Promise<unknown> = Promise.resolve();
    act(() => {
      saving = view.result.current.save({ t: "1" });
    });
    view.rerender({ date: "2025-03-06" });
    await waitFor(() => expect(view.result.current.isLoading).toBe(false));
    held.release("save");
    await act(() => saving);
    expect(view.result.current.data).toBeNull();
  });
});

describe("laboratories and laboratory data", () => {
  it("loads the laboratory list once, an empty list before", async () => {
    reply("GET", "/laboratories/", json({ laboratories: [{ id: "l1", name: "Л" }] }));
    const { result } = renderHook(() => useLaboratories());
    expect(result.current).toMatchObject({ data: [], isLoading: true });
    await waitFor(() => expect(result.current.data).toEqual([{ id: "l1", name: "Л" }]));
  });

  it("fails the laboratory data for a laboratory the backend lacks", async () => {
    reply("GET", "/laboratories/l9", () => status(404));
    const { result } = renderHook(() => useLaboratoryData("l9"));
    await waitFor(() => expect(result.current.isError).toBe(true));
    expect(console.error).toHaveBeenCalledWith(
      "Ошибка загрузки условий лаборатории:",
      new Error("Лаборатория не найдена"),
    );
  });
});
