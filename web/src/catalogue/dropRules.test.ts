import type { Template } from "@/api/templateConversion";
import { template } from "./catalogueFixtures";
import { movesForDrop, type OrderMove } from "./dropRules";

beforeEach(() => {
  vi.spyOn(console, "log").mockImplementation(() => {});
});

const GROUPS = new Set(["g", "h", "empty"]);

// Group g: A B C D by thousands; group h: X Y Z as given per case.
const abcd = [
  template("A", 1000, "g"),
  template("B", 2000, "g"),
  template("C", 3000, "g"),
  template("D", 4000, "g"),
];

function withH(...orders: (number | undefined)[]): Template[] {
  return [...abcd, ...orders.map((order, i) => template("XYZ"[i], order, "h"))];
}

const move = (templateId: string, newOrder: number, newGroupId: string | null): OrderMove => ({
  templateId,
  newOrder,
  newGroupId,
});

describe("drop rules", () => {
  it.each<[string, Template[], string, string | null, OrderMove[]]>([
    // within a group: renumbered by thousands, only the cards whose order changes
    [
      "A after C",
      abcd,
      "A",
      "drop-right-C",
      [move("B", 1000, "g"), move("C", 2000, "g"), move("A", 3000, "g")],
    ],
    [
      "D before B",
      abcd,
      "D",
      "drop-left-B",
      [move("D", 2000, "g"), move("B", 3000, "g"), move("C", 4000, "g")],
    ],
    ["A before B, where it stands", abcd, "A", "drop-left-B", []],
    ["A on its own left strip", abcd, "A", "drop-left-A", []],
    ["A on its own right strip", abcd, "A", "drop-right-A", []],
    ["D after the last card, where it stands", abcd, "D", "drop-right-C", []],
    [
      "small orders renumbered at the first move",
      [template("P", 1, "g"), template("Q", 2, "g"), template("R", 3, "g")],
      "R",
      "drop-left-Q",
      [move("P", 1000, "g"), move("R", 2000, "g"), move("Q", 3000, "g")],
    ],
    [
      "missing orders count as 0 and are renumbered",
      [template("P", undefined, "g"), template("Q", 5, "g")],
      "P",
      "drop-right-Q",
      [move("Q", 1000, "g"), move("P", 2000, "g")],
    ],
    [
      "ungrouped cards reorder among themselves",
      [template("P", 10, null), template("Q", 20, "")],
      "Q",
      "drop-left-P",
      [move("Q", 1000, null), move("P", 2000, null)],
    ],
    // into another group at an edge: only the dragged card moves
    ["left of a first card of 1000", withH(1000, 2000), "A", "drop-left-X", [move("A", 500, "h")]],
    ["left of a first card of 3000", withH(3000), "A", "drop-left-X", [move("A", 1500, "h")]],
    ["left of a first card of 300", withH(300), "A", "drop-left-X", [move("A", -200, "h")]],
    ["left of a first card of -100", withH(-100), "A", "drop-left-X", [move("A", -600, "h")]],
    [
      "left of a first card without order",
      withH(undefined),
      "A",
      "drop-left-X",
      [move("A", 500, "h")],
    ],
    ["left of a second card", withH(1000, 2000), "A", "drop-left-Y", [move("A", 1500, "h")]],
    [
      "left of a second card between fractions",
      withH(0.5, 1.5),
      "A",
      "drop-left-Y",
      [move("A", 1, "h")],
    ],
    [
      "right of a last card of 3000",
      withH(1000, 3000),
      "A",
      "drop-right-Y",
      [move("A", 4000, "h")],
    ],
    ["right of a card before 2000", withH(1000, 2000), "A", "drop-right-X", [move("A", 1500, "h")]],
    [
      "right of a card followed by one without order",
      withH(1000, undefined),
      "A",
      "drop-right-X",
      [move("A", 2000, "h")],
    ],
    [
      "right of a last card without order",
      withH(undefined),
      "A",
      "drop-right-X",
      [move("A", 2000, "h")],
    ],
    [
      "out of a group beside an ungrouped card",
      [...abcd, template("U", 10, null)],
      "B",
      "drop-left-U",
      [move("B", -490, null)],
    ],
    // onto a card area: the end of that group
    ["area of an empty group", abcd, "A", "empty", [move("A", 1, "empty")]],
    [
      "area of a group whose highest order is 4000",
      withH(4000, 2),
      "X",
      "g",
      [move("X", 4001, "g")],
    ],
    ["area of its own group: to the end", abcd, "A", "g", [move("A", 4001, "g")]],
    ["area without a group", abcd, "B", "ungrouped", [move("B", 1, null)]],
    ["area of a group with negative orders", withH(-10, -20), "A", "h", [move("A", -9, "h")]],
    // nothing to do
    ["no droppable", abcd, "A", null, []],
    ["the card itself", abcd, "A", "A", []],
    ["an unknown group", abcd, "A", "gone", []],
    ["an edge of an unknown card", abcd, "A", "drop-left-nobody", []],
  ])("%s", (_, working, activeId, overId, expected) => {
    expect(movesForDrop(working, activeId, overId, GROUPS)).toEqual(expected);
  });

  it("ignores a dragged card that is not in the list", () => {
    expect(movesForDrop(abcd, "nobody", "g", GROUPS)).toEqual([]);
  });
});
