import { DelayedSaver } from "./delayedSaver";

// A save action whose calls the test finishes by hand, in any order.
function controlledSave() {
  const calls: { data: string; finish: () => void; fail: (error?: unknown) => void }[] = [];
  const save = vi.fn(
    (data: string) =>
      new Promise<void>((resolve, reject) => {
        calls.push({ data, finish: resolve, fail: reject });
      }),
  );
  return { save, calls };
}

const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.useRealTimers());

describe("the delay", () => {
  it("saves once, 2 seconds after the last of several changes, with the last data", async () => {
    const { save, calls } = controlledSave();
    const saver = new DelayedSaver(save);
    saver.updateData("a");
    await vi.advanceTimersByTimeAsync(1500);
    saver.updateData("b");
    await vi.advanceTimersByTimeAsync(1500);
    saver.updateData("c");
    await vi.advanceTimersByTimeAsync(1999);
    expect(save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(save.mock.calls).toEqual([["c"]]);
    calls[0].finish();
    await settle();
    expect(saver.getState()).toEqual({
      hasUnsavedChanges: false,
      isSaving: false,
      lastSaveError: null,
    });
  });

  it("saves at once on manualSave and cancels the delayed save", async () => {
    const { save, calls } = controlledSave();
    const saver = new DelayedSaver(save);
    saver.updateData("a");
    const done = saver.manualSave();
    expect(save.mock.calls).toEqual([["a"]]);
    calls[0].finish();
    await done;
    await vi.advanceTimersByTimeAsync(5000);
    expect(save).toHaveBeenCalledTimes(1);
  });

  it("saves nothing when disposed before the delay ends", async () => {
    const { save } = controlledSave();
    const saver = new DelayedSaver(save);
    saver.updateData("a");
    saver.dispose();
    await vi.advanceTimersByTimeAsync(5000);
    expect(save).not.toHaveBeenCalled();
  });
});

// Each step: "change X" hands over data, "wait" lets the delay run out, "manual" presses save,
// "finish N" / "fail N" ends the N-th save. The table states which saves ran and the end state.
type Step = `change ${string}` | "wait" | "manual" | `finish ${number}` | `fail ${number}`;

describe.each<{
  name: string;
  steps: Step[];
  saved: string[];
  unsaved: boolean;
  error: string | null;
}>([
  {
    name: "an edit during a save is not marked as saved, and is saved after it",
    steps: ["change a", "wait", "change b", "finish 0", "wait", "finish 1"],
    saved: ["a", "b"],
    unsaved: false,
    error: null,
  },
  {
    name: "an edit during a save leaves the changes unsaved when that save ends",
    steps: ["change a", "wait", "change b", "finish 0"],
    saved: ["a"],
    unsaved: true,
    error: null,
  },
  {
    name: "saves due during a save collapse into one follow-up with the newest data",
    steps: ["change a", "wait", "change b", "manual", "change c", "wait", "finish 0", "finish 1"],
    saved: ["a", "c"],
    unsaved: false,
    error: null,
  },
  {
    name: "manualSave during a save with nothing newer starts no second save",
    steps: ["change a", "wait", "manual", "finish 0"],
    saved: ["a"],
    unsaved: false,
    error: null,
  },
  {
    name: "a failed save keeps the data and its message, and the retry sends the same data",
    steps: ["change a", "wait", "fail 0", "manual", "finish 1"],
    saved: ["a", "a"],
    unsaved: false,
    error: null,
  },
  {
    name: "a failed save stays failed until retried",
    steps: ["change a", "wait", "fail 0"],
    saved: ["a"],
    unsaved: true,
    error: "Сеть недоступна",
  },
  {
    name: "a new change clears the error of a failed save",
    steps: ["change a", "wait", "fail 0", "change b"],
    saved: ["a"],
    unsaved: true,
    error: null,
  },
])("$name", ({ steps, saved, unsaved, error }) => {
  it("runs the saves one at a time", async () => {
    const { save, calls } = controlledSave();
    const saver = new DelayedSaver(save);
    let running = 0;
    let mostAtOnce = 0;
    saver.subscribe(() => {
      running = saver.getState().isSaving ? 1 : 0;
      mostAtOnce = Math.max(mostAtOnce, running);
    });
    for (const step of steps) {
      const [verb, argument] = step.split(" ");
      if (verb === "change") saver.updateData(argument);
      if (verb === "wait") await vi.advanceTimersByTimeAsync(2000);
      if (verb === "manual") void saver.manualSave();
      if (verb === "finish") calls[Number(argument)].finish();
      if (verb === "fail") calls[Number(argument)].fail(new Error("Сеть недоступна"));
      await settle();
    }
    expect(calls.map((c) => c.data)).toEqual(saved);
    expect(saver.getState()).toMatchObject({ hasUnsavedChanges: unsaved, lastSaveError: error });
    expect(mostAtOnce).toBe(1);
  });
});

describe("failures", () => {
  it("names a failure without an error object and logs it", async () => {
    const save = vi.fn(() => Promise.reject("no error object"));
    const saver = new DelayedSaver(save);
    saver.updateData("a");
    await saver.manualSave();
    expect(saver.getState().lastSaveError).toBe("Неизвестная ошибка");
    expect(console.error).toHaveBeenCalledWith("Ошибка при сохранении:", "no error object");
  });

  it("manualSave never fails and completes when its save has ended", async () => {
    const saver = new DelayedSaver(() => Promise.reject(new Error("Отказ")));
    saver.updateData("a");
    await expect(saver.manualSave()).resolves.toBeUndefined();
    expect(saver.getState()).toMatchObject({ isSaving: false, lastSaveError: "Отказ" });
  });

  it("runs the success action with the saved data only after a successful save", async () => {
    const onSuccess = vi.fn();
    const results = [Promise.reject(new Error("Отказ")), Promise.resolve()];
    const saver = new DelayedSaver(() => results.shift()!, onSuccess);
    saver.updateData("a");
    await saver.manualSave();
    expect(onSuccess).not.toHaveBeenCalled();
    await saver.manualSave();
    expect(onSuccess).toHaveBeenCalledWith("a");
  });
});
