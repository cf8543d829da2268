import type { LucideIcon } from "lucide-react";
import type { ComponentType } from "react";
import type { CellAssignment, InterfaceElement, TargetCell } from "@/elements/types";

export interface ElementEditorProps {
  config: InterfaceElement;
  /** Receives changed or complete settings, which the settings dialog merges over its form. */
  onChange: (settings: Partial<InterfaceElement>) => void;
}

export interface ElementPreviewProps {
  config: InterfaceElement;
}

export interface ElementRenderProps<Value> {
  config: InterfaceElement;
  value: Value | undefined;
  onChange: (value: Value) => void;
}

// Everything that differs between element kinds; callers look a kind up and never test for one.
export interface ElementTypeDefinition<Value = unknown> {
  type: string;
  label: string;
  icon: LucideIcon;
  version: number;
  defaultConfig: Partial<InterfaceElement>;
  /** Absent or "" means that the element starts without a value. */
  getInitialValue?: (element: InterfaceElement) => Value | undefined;
  mapToCells: (element: InterfaceElement) => TargetCell[];
  mapToCellValues: (element: InterfaceElement, value: Value | undefined) => CellAssignment[];
  Editor: ComponentType<ElementEditorProps>;
  Preview: ComponentType<ElementPreviewProps>;
  Render: ComponentType<ElementRenderProps<Value>>;
}

export interface ElementTypeSummary {
  type: string;
  label: string;
  icon: LucideIcon;
}

// A Map keeps insertion order, and replacing a key keeps its place.
const definitions = new Map<string, ElementTypeDefinition>();

export function registerElementType<Value>(
  type: string,
  definition: ElementTypeDefinition<Value>,
): void {
  // Each kind's value type is known only to its own components; the registry holds them uniformly.
  definitions.set(type, definition as unknown as ElementTypeDefinition);
}

export function getElementType(type: string): ElementTypeDefinition | undefined {
  return definitions.get(type);
}

export function listElementTypes(): ElementTypeSummary[] {
  return [...definitions.values()].map(({ type, label, icon }) => ({ type, label, icon }));
}
