import { cn } from "@/ui/cn";

describe("cn", () => {
  it.each([
    [["h-4 w-4", "h-6"], "w-4 h-6"],
    [["px-2", "px-4"], "px-4"],
    [["p-4", "px-2"], "p-4 px-2"],
    [["px-2", "p-4"], "p-4"],
    [["a", false, null, undefined, { b: false }, ["c", { d: true }]], "a c d"],
  ])("cn(%j) gives %s", (args, expected) => {
    expect(cn(...args)).toBe(expected);
  });
});
