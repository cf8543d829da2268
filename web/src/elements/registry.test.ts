import { Square, Type } from "lucide-react";
import {
  getElementType,
  listElementTypes,
  registerElementType,
  type ElementTypeDefinition,
} from "@/elements/registry";

function definition(type: string, label: string, icon = Type): ElementTypeDefinition<string> {
  return {
    type,
    label,
    icon,
    version: 1,
    defaultConfig: {},
    mapToCells: () => [],
    mapToCellValues: () => [],
    Editor: () => null,
    Preview: () => null,
    Render: () => null,
  };
}

describe("element type registry", () => {
  it("lists kinds in registration order and keeps a replaced kind in its place", () => {
    registerElementType("first", definition("first", "Первый"));
    registerElementType("second", definition("second", "Второй"));
    registerElementType("first", definition("first", "Первый заново", Square));

    expect(listElementTypes()).toEqual([
      { type: "first", label: "Первый заново", icon: Square },
      { type: "second", label: "Второй", icon: Type },
    ]);
    expect(getElementType("first")?.label).toBe("Первый заново");
  });

  it("answers nothing for a kind that is not registered", () => {
    expect(getElementType("calibration_conditions")).toBeUndefined();
  });
});
