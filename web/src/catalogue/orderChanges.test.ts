import { template } from "./catalogueFixtures";
import {
  applyPendingChanges,
  recordOrderChange,
  sendOrderChanges,
  type OrderChange,
  type OrderChanges,
} from "./orderChanges";

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const stored = template("A", 1000, "g");
const NONE: OrderChanges = new Map();

describe("recording a change", () => {
  it("keeps a change against the stored place, replacing an earlier one", () => {
    const once = recordOrderChange(NONE, stored, {
      templateId: "A",
      newOrder: 500,
      newGroupId: "h",
    });
    const twice = recordOrderChange(once, stored, {
      templateId: "A",
      newOrder: 1500,
      newGroupId: "h",
    });
    expect([...twice.values()]).toEqual([
      {
        templateId: "A",
        newOrder: 1500,
        originalOrder: 1000,
        newGroupId: "h",
        originalGroupId: "g",
      },
    ]);
  });

  it("forgets the change when the card comes back to its stored place", () => {
    const moved = recordOrderChange(NONE, stored, {
      templateId: "A",
      newOrder: 1,
      newGroupId: "h",
    });
    const back = recordOrderChange(moved, stored, {
      templateId: "A",
      newOrder: 1000,
      newGroupId: "g",
    });
    expect(back.size).toBe(0);
  });

  it("counts a missing stored order as 0", () => {
    const unordered = template("A", undefined, null);
    const same = recordOrderChange(NONE, unordered, {
      templateId: "A",
      newOrder: 0,
      newGroupId: null,
    });
    expect(same).toBe(NONE);
    const moved = recordOrderChange(NONE, unordered, {
      templateId: "A",
      newOrder: 7,
      newGroupId: null,
    });
    expect(moved.get("A")?.originalOrder).toBe(0);
  });

  it("changes nothing for a template the store does not hold", () => {
    expect(
      recordOrderChange(NONE, undefined, { templateId: "Z", newOrder: 1, newGroupId: null }),
    ).toBe(NONE);
  });
});

it("applies the pending changes and sorts by order, unordered templates last", () => {
  const templates = [template("A", 1000, "g"), template("U", undefined), template("B", 2000, "g")];
  const changes = recordOrderChange(NONE, templates[0], {
    templateId: "A",
    newOrder: 3000,
    newGroupId: null,
  });
  const working = applyPendingChanges(templates, changes);
  expect(working.map((t) => [t.id, t.order, t.group_id])).toEqual([
    ["B", 2000, "g"],
    ["A", 3000, null],
    ["U", undefined, null],
  ]);
  expect(working[0]).toBe(templates[2]);
  expect(templates[0].order).toBe(1000);
});

describe("sending the changes", () => {
  const change = (
    id: string,
    from: [number, string | null],
    to: [number, string | null],
  ): OrderChange => ({
    templateId: id,
    originalOrder: from[0],
    originalGroupId: from[1],
    newOrder: to[0],
    newGroupId: to[1],
  });
  const groupOnly = change("G", [5, "a"], [5, null]);
  const combined = change("C", [5, "a"], [6, "b"]);
  const orderOnly = change("O", [5, "a"], [6, "a"]);

  function recordingOperations(failing?: string) {
    const calls: string[] = [];
    const step = (name: string) => async (id: string) => {
      calls.push(`${name} ${id}`);
      await Promise.resolve();
      if (name === failing) throw new Error(`${name} refused`);
    };
    return {
      calls,
      operations: {
        moveToGroup: step("group"),
        moveAndOrder: step("combined"),
        updateOrder: step("order"),
      },
      reload: async () => {
        calls.push("reload");
      },
    };
  }

  it("moves groups first, then group and order together, then orders", async () => {
    const { calls, operations, reload } = recordingOperations();
    await sendOrderChanges([orderOnly, combined, groupOnly], operations, reload);
    expect(calls).toEqual(["group G", "combined C", "reload", "order O"]);
  });

  it.each([
    ["group", ["group G"]],
    ["combined", ["group G", "combined C"]],
    ["order", ["group G", "combined C", "reload", "order O"]],
  ])("stops at a failing %s step", async (failing, sentCalls) => {
    const { calls, operations, reload } = recordingOperations(failing);
    await expect(
      sendOrderChanges([orderOnly, combined, groupOnly], operations, reload),
    ).rejects.toThrow(`${failing} refused`);
    expect(calls).toEqual(sentCalls);
  });

  it("sends the changes of one step together", async () => {
    let running = 0;
    let most = 0;
    const updateOrder = async () => {
      most = Math.max(most, ++running);
      await new Promise((resolve) => setTimeout(resolve, 1));
      running -= 1;
    };
    const noop = async () => {};
    await sendOrderChanges(
      [orderOnly, { ...orderOnly, templateId: "P" }, { ...orderOnly, templateId: "Q" }],
      { updateOrder, moveToGroup: noop, moveAndOrder: noop },
      noop,
    );
    expect(most).toBe(3);
  });
});
