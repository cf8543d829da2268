import { element } from "@/test/renderElement";
import { registerBuiltInElementTypes } from "./registerBuiltInElementTypes";
import { getElementType, listElementTypes } from "./registry";
import type { InterfaceElement } from "./types";

registerBuiltInElementTypes();

const L1 = { sheet: "L", cell: "A1" };
const L2 = { sheet: "L", cell: "A2" };
const R3 = { sheet: "R", cell: "C3" };

function cellValues(fields: Partial<InterfaceElement> & { type: string }, value: unknown) {
  const definition = getElementType(fields.type);
  if (!definition) throw new Error(`${fields.type} is not registered`);
  return definition
    .mapToCellValues(element(fields), value)
    .map(({ target, value: text }) => [`${target.sheet}!${target.cell}`, text]);
}

const conditions = {
  type: "verification_conditions",
  targetCells: [
    { sheet: "L", cell: "B2" },
    { sheet: "L", cell: "B3" },
  ],
  conditionMappings: [
    { conditionKey: "verification_date", conditionName: "Дата поверки", cellIndex: 0 },
    { conditionKey: "t", conditionName: "Температура", cellIndex: 1 },
  ],
};

const buttons = {
  type: "button_group",
  targetCells: [L1, R3],
  options: [
    { value: "1", label: "Годен" },
    { value: "2", label: "Не годен" },
  ],
};

it("registers the six kinds in their order", () => {
  expect(listElementTypes().map(({ type, label }) => [type, label])).toEqual([
    ["text", "Текстовое поле"],
    ["select", "Выпадающий список"],
    ["note", "Заметка"],
    ["button_group", "Группа кнопок"],
    ["standards", "Выбор эталонов"],
    ["verification_conditions", "Условия поверки"],
  ]);
});

it.each<[string, Partial<InterfaceElement> & { type: string }, unknown, string[][]]>([
  [
    "text into every cell",
    { type: "text", targetCells: [L1, R3] },
    "1.5",
    [
      ["L!A1", "1.5"],
      ["R!C3", "1.5"],
    ],
  ],
  ["erased text as empty", { type: "text", targetCells: [L1] }, "", [["L!A1", ""]]],
  ["absent text as empty", { type: "text", targetCells: [L1] }, undefined, [["L!A1", ""]]],
  [
    "text-only text behind U+200B",
    { type: "text", targetCells: [L1], addZeroWidthSpace: true },
    "007",
    [["L!A1", "\u200B007"]],
  ],
  [
    "erased text-only text as U+200B alone",
    { type: "text", targetCells: [L1], addZeroWidthSpace: true },
    "",
    [["L!A1", "\u200B"]],
  ],
  ["text without cells: nothing", { type: "text", targetCells: [] }, "x", []],
  [
    "the select's value, not its caption",
    { type: "select", targetCells: [L1, L2], options: [{ value: "v1", label: "Первый" }] },
    "v1",
    [
      ["L!A1", "v1"],
      ["L!A2", "v1"],
    ],
  ],
  [
    "the note's Markdown as written",
    { type: "note", targetCells: [L1] },
    "# Итог\n**5**",
    [["L!A1", "# Итог\n**5**"]],
  ],
  [
    "the pressed button's caption",
    buttons,
    "2",
    [
      ["L!A1", "Не годен"],
      ["R!C3", "Не годен"],
    ],
  ],
  [
    "a button value without option as it is",
    buttons,
    "3",
    [
      ["L!A1", "3"],
      ["R!C3", "3"],
    ],
  ],
  [
    "no pressed button as empty",
    buttons,
    undefined,
    [
      ["L!A1", ""],
      ["R!C3", ""],
    ],
  ],
  [
    "standards: the third cell emptied",
    { type: "standards", targetCells: [L1, L2, R3] },
    { standardIds: ["a", "b"], standardNames: ["1. ЭМ-1", "2. ГВ-2"] },
    [
      ["L!A1", "1. ЭМ-1"],
      ["L!A2", "2. ГВ-2"],
      ["R!C3", ""],
    ],
  ],
  [
    "standards: names beyond the cells not written",
    { type: "standards", targetCells: [L1, L2] },
    { standardIds: ["a", "b", "c"], standardNames: ["1. A", "2. B", "3. C"] },
    [
      ["L!A1", "1. A"],
      ["L!A2", "2. B"],
    ],
  ],
  [
    "standards: a missing first standard leaves B's line, numbered 2, in the first cell",
    { type: "standards", targetCells: [L1, L2] },
    { standardIds: ["gone", "b"], standardNames: ["2. ГВ-2"] },
    [
      ["L!A1", "2. ГВ-2"],
      ["L!A2", ""],
    ],
  ],
  [
    "conditions: the date in words and the value as entered",
    conditions,
    { date: "2025-03-05", conditions: { t: "21,5" } },
    [
      ["L!B2", "05 марта 2025"],
      ["L!B3", "21,5"],
    ],
  ],
  [
    "conditions: a blank value and an empty day leave their cells alone",
    conditions,
    { date: "", conditions: { t: "  " } },
    [],
  ],
  [
    "conditions: mappings follow positions, and one past the end writes nothing",
    { ...conditions, targetCells: [{ sheet: "L", cell: "B3" }] },
    { date: "2024-12-31", conditions: { t: " 20 " } },
    [["L!B3", "31 декабря 2024"]],
  ],
  [
    "conditions without mappings: nothing",
    { ...conditions, conditionMappings: [] },
    { date: "2025-03-05", conditions: {} },
    [],
  ],
])("writes %s", (_case, fields, value, expected) => {
  expect(cellValues(fields, value)).toEqual(expected);
});

it("gives the cells an element writes, by kind", () => {
  const types = ["text", "select", "note", "button_group", "standards"];
  for (const type of types) {
    expect(getElementType(type)?.mapToCells(element({ type, targetCells: [L1, R3] }))).toEqual([
      L1,
      R3,
    ]);
  }
  const mapped = getElementType("verification_conditions")?.mapToCells(
    element({
      ...conditions,
      conditionMappings: [
        ...conditions.conditionMappings,
        { conditionKey: "h", conditionName: "Влажность", cellIndex: 5 },
      ],
    }),
  );
  expect(mapped).toEqual(conditions.targetCells);
});

it.each([
  ["text", {}, ""],
  ["note", { content: "Памятка" }, "Памятка"],
  ["standards", { selectedStandards: ["a"] }, { standardIds: ["a"], standardNames: [] }],
])("starts a %s element with %j as %j", (type, fields, initial) => {
  localStorage.clear();
  expect(getElementType(type)?.getInitialValue?.(element({ type, ...fields }))).toEqual(initial);
});

it("gives a button group no initial value", () => {
  expect(getElementType("button_group")?.getInitialValue).toBeUndefined();
});
