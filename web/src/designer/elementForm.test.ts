import { Square, Type } from "lucide-react";
import { registerElementType, type ElementTypeDefinition } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import {
  changeFromForm,
  containsCyrillic,
  elementFromForm,
  freshForm,
  withChange,
  withKind,
} from "./elementForm";

function fakeKind(
  type: string,
  defaultConfig: Partial<InterfaceElement>,
  mapToCells: ElementTypeDefinition["mapToCells"] = () => [],
): ElementTypeDefinition {
  return {
    type,
    label: type,
    icon: type === "text" ? Type : Square,
    version: 1,
    defaultConfig,
    mapToCells,
    mapToCellValues: () => [],
    Editor: () => null,
    Preview: () => null,
    Render: () => null,
  };
}

beforeAll(() => {
  registerElementType("text", fakeKind("text", { showIncrementButton: false }));
  registerElementType(
    "fake_cells",
    fakeKind("fake_cells", { maxItems: 3, placeholder: "Выбор" }, () => [
      { sheet: "R", cell: "C1" },
    ]),
  );
});

const cell = { sheet: "L", cell: "A1" };

describe("forms", () => {
  it("starts fresh for the text kind with its defaults laid over the shared fields", () => {
    expect(freshForm()).toEqual({
      type: "text",
      name: "",
      label: "",
      placeholder: "",
      targetCells: [],
      options: [],
      required: false,
      showIncrementButton: false,
    });
  });

  it("a change of kind clears the cells, applies the new defaults and keeps everything else", () => {
    const form = { ...freshForm(), id: "e1", label: "Масса", targetCells: [cell], order: 4 };
    expect(withKind(form, "fake_cells")).toEqual({
      ...form,
      type: "fake_cells",
      targetCells: [],
      maxItems: 3,
      placeholder: "Выбор",
    });
  });

  it.each([
    ["Б12", true],
    ["ё", true],
    ["a1", false],
    ["", false],
    [" Z9 ", false],
  ])("%j contains Cyrillic: %s", (text, expected) => {
    expect(containsCyrillic(text)).toBe(expected);
  });
});

describe("creating an element", () => {
  it("places the fourth element by the default layout with order 3", () => {
    const form = { ...freshForm(), label: "Масса", targetCells: [cell] };
    expect(elementFromForm(form, 3, () => "new-id")).toEqual({
      ...form,
      id: "new-id",
      name: "Масса",
      order: 3,
      layout: { x: 50, y: 150, width: 300, height: 80, zIndex: 1 },
    });
  });

  it("asks the kind for its cells when the form names none", () => {
    const form = { ...freshForm("fake_cells"), label: "Эталоны" };
    expect(elementFromForm(form, 0)?.targetCells).toEqual([{ sheet: "R", cell: "C1" }]);
  });

  it("gives every element a version-4 UUID of its own", () => {
    const form = { ...freshForm(), label: "Масса" };
    const [a, b] = [elementFromForm(form, 0)?.id, elementFromForm(form, 0)?.id];
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(a).not.toBe(b);
  });

  it("creates nothing without a caption, or for a kind that is not registered", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(elementFromForm(freshForm(), 0)).toBeNull();
    expect(elementFromForm({ ...freshForm(), type: "gone", label: "Масса" }, 0)).toBeNull();
    expect(console.error).toHaveBeenCalledWith("Element definition for gone not found");
  });
});

describe("saving an edit", () => {
  const edited: InterfaceElement = {
    id: "e1",
    type: "text",
    label: "Старая",
    name: "Старое имя",
    targetCells: [cell],
    order: 2,
    layout: { x: 90, y: 70, width: 200, height: 80, zIndex: 1 },
  };

  it("renames the element after its caption, keeping id, order and layout", () => {
    const change = changeFromForm({ ...edited, label: "Новая" }, edited);
    expect(withChange(edited, change!)).toEqual({ ...edited, label: "Новая", name: "Новая" });
  });

  it("changing the kind keeps the element's place and id", () => {
    const form = { ...withKind({ ...edited }, "fake_cells"), label: "Эталоны" };
    const saved = withChange(edited, changeFromForm(form, edited)!);
    expect(saved).toMatchObject({ id: "e1", type: "fake_cells", order: 2, layout: edited.layout });
  });

  it("saves nothing with an empty caption", () => {
    expect(changeFromForm({ ...edited, label: "" }, edited)).toBeNull();
  });

  it("copies only the defined fields of a change", () => {
    expect(withChange(edited, { label: "Новая", layout: undefined, name: undefined })).toEqual({
      ...edited,
      label: "Новая",
    });
  });
});
