import { attributeChips } from "./attributeChips";
import { attributeValue, template } from "./catalogueFixtures";
import { nextOrderInGroup } from "./nextOrderInGroup";
import { groupIntoSections } from "./sections";
import { keepUnchangedSections } from "./useStableSections";
import {
  catalogueStatistics,
  filterTemplates,
  filtersActive,
  nameSuggestions,
  NO_FILTERS,
  withAttributeFilter,
} from "./templateFilters";

const TYPE = "type";
const REGISTRY = "registry";

const voltmeter = template("v", 1, "g", {
  name: "Вольтметр универсальный",
  attributes: [
    attributeValue(TYPE, "Тип прибора", "Цифровой"),
    attributeValue(REGISTRY, "Номер в госреестре", "12345-67"),
  ],
});
const shortVoltmeter = template("s", 2, "g", {
  name: "Вольтметр",
  attributes: [attributeValue(TYPE, "Тип прибора", "Аналоговый")],
});
const ammeter = template("a", 3, null, { name: "Амперметр", attributes: [] });
const bare = template("b", 4, "h", { name: "ВОЛЬТМЕТР без атрибутов" });
const all = [voltmeter, shortVoltmeter, ammeter, bare];

const names = (list: { id: string }[]) => list.map((t) => t.id);

describe("filters", () => {
  it.each([
    ["вольт", ["v", "s", "b"]],
    ["ВОЛЬТ", ["v", "s", "b"]],
    ["метр ", ["v", "b"]],
    [" ", ["v", "b"]],
    ["", ["v", "s", "a", "b"]],
  ])("the name %j keeps %j", (name, kept) => {
    expect(names(filterTemplates(all, { ...NO_FILTERS, name }))).toEqual(kept);
  });

  it("combines attribute filters with AND, and drops templates without attribute values", () => {
    const byType = withAttributeFilter(NO_FILTERS, TYPE, "ЦИФ");
    expect(names(filterTemplates(all, byType))).toEqual(["v"]);
    const byBoth = withAttributeFilter(withAttributeFilter(NO_FILTERS, TYPE, "о"), REGISTRY, "123");
    expect(names(filterTemplates(all, byBoth))).toEqual(["v"]);
    expect(names(filterTemplates(all, withAttributeFilter(NO_FILTERS, TYPE, "о")))).toEqual([
      "v",
      "s",
    ]);
  });

  it("removes an attribute's entry when its text is emptied", () => {
    const set = withAttributeFilter(NO_FILTERS, TYPE, "ц");
    expect(filtersActive(set)).toBe(true);
    const cleared = withAttributeFilter(set, TYPE, "");
    expect(cleared.attributes).toEqual({});
    expect(filtersActive(cleared)).toBe(false);
  });

  it("keeps a blank attribute text as a filter that needs a blank", () => {
    const blank = withAttributeFilter(NO_FILTERS, REGISTRY, " ");
    expect(filtersActive(blank)).toBe(true);
    expect(filterTemplates(all, blank)).toEqual([]);
  });

  it("counts shown templates and the groups with and without results", () => {
    const filtered = filterTemplates(all, { ...NO_FILTERS, name: "ампер" });
    expect(catalogueStatistics(all, filtered)).toEqual({
      totalTemplates: 4,
      filteredTemplates: 1,
      totalGroups: 3,
      groupsWithResults: 1,
      emptyGroups: 2,
    });
  });

  it("suggests each distinct non-empty name once, by character code", () => {
    const list = [
      ...all,
      template("d", 5, null, { name: "Амперметр" }),
      template("e", 6, null, { name: "" }),
    ];
    expect(nameSuggestions(list)).toEqual([
      "Амперметр",
      "ВОЛЬТМЕТР без атрибутов",
      "Вольтметр",
      "Вольтметр универсальный",
    ]);
  });
});

describe("attribute chips", () => {
  const chipsOf = (values: ReturnType<typeof attributeValue>[], filtered: string[]) =>
    attributeChips(values, new Set(filtered)).map((c) => [c.label, c.value, c.filtered]);

  it("shows the registry number muted, or as a filter chip when filtered, never both", () => {
    expect(chipsOf(voltmeter.attributes!, [])).toEqual([["ГРСИ", "12345-67", false]]);
    expect(chipsOf(voltmeter.attributes!, [REGISTRY])).toEqual([["ГРСИ", "12345-67", true]]);
  });

  it("puts the registry chip first, then filter chips in the template's order", () => {
    expect(chipsOf(voltmeter.attributes!, [TYPE])).toEqual([
      ["ГРСИ", "12345-67", false],
      ["ТИП", "Цифровой", true],
    ]);
  });

  it.each([
    ["Тип прибора", "ТИП"],
    ["ТИП ИЗМЕРИТЕЛЬНОГО ПРИБОРА", "ТИП"],
    ["Тип", "Тип"],
    ["Реестровый номер", "ГРСИ"],
    ["Производитель", "Производитель"],
  ])("labels a filter chip of %j as %j", (name, label) => {
    expect(chipsOf([attributeValue("x", name, "1")], ["x"])).toEqual([[label, "1", true]]);
  });

  it("skips blank values and takes only the first registry number", () => {
    const values = [
      attributeValue("r1", "Госреестр", "   "),
      attributeValue("r2", "Госреестр (старый)", "111"),
      attributeValue("r3", "Госреестр (новый)", "222"),
      attributeValue("t", "Тип прибора", " "),
    ];
    expect(chipsOf(values, ["t"])).toEqual([["ГРСИ", "111", false]]);
  });
});

describe("sections and the end of a group", () => {
  it("splits by group, no group and empty group together, each by order with ties kept", () => {
    const list = [
      template("x", undefined, "g"),
      template("y", 5, "g"),
      template("p", 2, null),
      template("q", 1, ""),
      template("z", 5, "g"),
    ];
    const sections = groupIntoSections(list);
    expect(Object.fromEntries([...sections].map(([key, cards]) => [key, names(cards)]))).toEqual({
      g: ["y", "z", "x"],
      ungrouped: ["q", "p"],
    });
  });

  it("keeps the old list of a section whose cards did not change", () => {
    const [a, b, c] = [template("a", 1, "g"), template("b", 2, "h"), template("c", 3, "h")];
    const before = groupIntoSections([a, b, c]);
    const after = keepUnchangedSections(before, groupIntoSections([a, c]));
    expect(after.get("g")).toBe(before.get("g"));
    expect(after.get("h")).toEqual([c]);
  });

  it.each([
    [[], "g", 1],
    [[template("a", 3000, "g"), template("b", 10, "g")], "g", 3001],
    [[template("a", 3000, "g"), template("b", undefined, null)], null, 1],
    [[template("a", -5, "g")], "g", -4],
    [[template("a", 2.5, "")], null, 3.5],
  ] as const)("next order, case %#, in %s is %d", (list, group, expected) => {
    expect(nextOrderInGroup(list, group)).toBe(expected);
  });
});
