import type { InterfaceElement } from "@/elements/types";
import {
  normaliseElement,
  templateFromWire,
  templateToWire,
  templateWithAttributesFromWire,
  type Template,
} from "./templateConversion";
import type { TemplateWire } from "./templates";

const wire = (fields: Partial<TemplateWire> = {}): TemplateWire => ({
  id: "t1",
  name: "Весы",
  group_id: null,
  order: null,
  created_at: "2025-03-05T10:00:00Z",
  updated_at: "2025-03-06T10:00:00Z",
  ...fields,
});

const element = (fields: Partial<InterfaceElement>): InterfaceElement => ({
  id: "e",
  type: "text",
  label: "Поле",
  targetCells: [],
  ...fields,
});

describe("normaliseElement", () => {
  const oldForm = (targetCell: string, extra: Partial<InterfaceElement> = {}) => {
    const stored = { id: "e", type: "text", label: "Поле", targetCell, ...extra };
    return stored as unknown as InterfaceElement;
  };

  it("turns the older single-cell form into one Report cell with order 0 and the first slot", () => {
    expect(normaliseElement(oldForm("C5"))).toEqual({
      id: "e",
      type: "text",
      label: "Поле",
      targetCell: "C5",
      targetCells: [{ sheet: "Report", cell: "C5", displayName: "Ячейка C5" }],
      order: 0,
      layout: { x: 50, y: 50, width: 300, height: 80, zIndex: 1 },
    });
  });

  it.each(["c5", "L!C5", "", "5C"])("gives no cells for the old target %j", (cell) => {
    expect(normaliseElement(oldForm(cell)).targetCells).toEqual([]);
  });

  it("places an old element without layout by its stored order and keeps a stored layout", () => {
    expect(normaliseElement(oldForm("A1", { order: 4 })).layout).toEqual({
      x: 370,
      y: 150,
      width: 300,
      height: 80,
      zIndex: 1,
    });
    const layout = { x: 1, y: 2, width: 3, height: 4, zIndex: 5 };
    expect(normaliseElement(oldForm("A1", { layout })).layout).toBe(layout);
  });

  it("returns an element with a targetCells list unchanged, adding neither order nor layout", () => {
    const stored = element({ targetCells: [] });
    expect(normaliseElement(stored)).toBe(stored);
    expect(stored).not.toHaveProperty("order");
    expect(stored).not.toHaveProperty("layout");
  });
});

describe("templateFromWire", () => {
  it.each([
    [
      "b (2) listed before a (1)",
      [
        ["b", 2],
        ["a", 1],
      ],
      ["a", "b"],
    ],
    [
      "equal orders keep the listing",
      [
        ["x", 1],
        ["y", 1],
        ["z", 0],
      ],
      ["z", "x", "y"],
    ],
    [
      "a missing order counts as 0",
      [
        ["m", 1],
        ["n", undefined],
        ["k", -1],
      ],
      ["k", "n", "m"],
    ],
  ] as const)("sorts elements by order: %s", (_, stored, expected) => {
    const elements = Object.fromEntries(
      stored.map(([id, order]) => [id, element({ id, order: order as number | undefined })]),
    );
    expect(templateFromWire(wire({ elements })).elements.map((e) => e.id)).toEqual(expected);
  });

  it.each([
    [
      { description: "", order: null, elements: null },
      { order: undefined, description: undefined },
    ],
    [
      { description: null, order: 0 },
      { order: 0, description: undefined },
    ],
    [
      { description: "Текст", order: 7 },
      { order: 7, description: "Текст" },
    ],
  ])("maps %j", (fields, expected) => {
    const template = templateFromWire(wire(fields));
    expect(template.order).toBe(expected.order);
    expect(template.description).toBe(expected.description);
    expect("description" in template).toBe(expected.description !== undefined);
    expect(template.elements).toEqual([]);
  });

  it("fills the fixed layout settings and parses the dates, without attributes", () => {
    const template = templateFromWire(wire({ attributes: [] }));
    expect(template.layoutSettings).toEqual({ gridSize: 20, showGrid: true, snapToGrid: true });
    expect(template.createdAt).toEqual(new Date("2025-03-05T10:00:00Z"));
    expect(template.updatedAt).toEqual(new Date("2025-03-06T10:00:00Z"));
    expect(template).not.toHaveProperty("attributes");
  });
});

describe("templateWithAttributesFromWire", () => {
  it("copies each value with exactly its six fields", () => {
    const value = {
      attribute_id: "a1",
      attribute_name: "Тип",
      is_required: true,
      value: "весы",
      created_at: "c",
      updated_at: "u",
    };
    const template = templateWithAttributesFromWire(
      wire({ attributes: [{ ...value, extra: 1 } as typeof value] }),
    );
    expect(template.attributes).toEqual([value]);
  });

  it("fails for a record without an attributes list", () => {
    expect(() => templateWithAttributesFromWire(wire())).toThrow();
  });
});

describe("templateToWire", () => {
  const held = (fields: Partial<Template>): Template => ({
    ...templateFromWire(wire()),
    ...fields,
  });

  it("leaves absent fields out of the serialised body and keeps a null group", () => {
    const body = JSON.parse(JSON.stringify(templateToWire(held({ excelData: { A1: 1 } }))));
    expect(body).toEqual({ name: "Весы", elements: {}, group_id: null });
  });

  it("keys elements by id, the later of two equal ids winning", () => {
    const first = element({ id: "e1", label: "первый" });
    const second = element({ id: "e1", label: "второй" });
    const other = element({ id: "e2" });
    const body = templateToWire(held({ elements: [first, other, second], order: 3 }));
    expect(body.elements).toEqual({ e1: second, e2: other });
    expect(body.order).toBe(3);
  });
});
