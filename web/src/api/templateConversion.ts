import { defaultElementLayout } from "@/elements/defaultElementLayout";
import type { MergedRange } from "@/engine/addresses";
import type { InterfaceElement, TargetCell } from "@/elements/types";
import type { TemplateAttributeValue } from "./attributes";
import type { CellMap } from "./files";
import type { TemplateWire, TemplateWriteBody } from "./templates";

export interface LayoutSettings {
  gridSize: number;
  showGrid: boolean;
  snapToGrid: boolean;
}

export const DEFAULT_LAYOUT_SETTINGS: LayoutSettings = {
  gridSize: 20,
  showGrid: true,
  snapToGrid: true,
};

// One template as the application holds it. `excelFile`, `excelData` and `mergedCells` are added
// by the template editor page and never sent.
export interface Template {
  id: string;
  name: string;
  description?: string;
  elements: InterfaceElement[];
  layoutSettings: LayoutSettings;
  group_id: string | null;
  order?: number;
  createdAt: Date;
  updatedAt: Date;
  /** `updated_at` exactly as the backend sent it: the version a checked write names. */
  version?: string;
  attributes?: TemplateAttributeValue[];
  excelFile?: File;
  excelData?: CellMap;
  mergedCells?: MergedRange[];
}

const OLD_CELL_ADDRESS = /^[A-Z]+\d+$/;

function targetCellsOfOldForm(targetCell: unknown): TargetCell[] {
  if (typeof targetCell !== "string" || !OLD_CELL_ADDRESS.test(targetCell)) return [];
  return [{ sheet: "Report", cell: targetCell, displayName: `Ячейка ${targetCell}` }];
}

// Elements saved before multi-cell targets had one `targetCell`, and sometimes no placement.
export function normaliseElement(stored: InterfaceElement): InterfaceElement {
  if (Array.isArray(stored.targetCells)) return stored;
  const order = stored.order ?? 0;
  return {
    ...stored,
    targetCells: targetCellsOfOldForm(stored.targetCell),
    order,
    layout: stored.layout ?? defaultElementLayout(order),
  };
}

// Array.prototype.sort is stable, so equal orders keep the backend's listing order.
function elementsFromWire(elements: TemplateWire["elements"]): InterfaceElement[] {
  return Object.values(elements ?? {})
    .map(normaliseElement)
    .sort((a, b) => (a.order ?? 0) - (b.order ?? 0));
}

export function templateFromWire(wire: TemplateWire): Template {
  const template: Template = {
    id: wire.id,
    name: wire.name,
    elements: elementsFromWire(wire.elements),
    layoutSettings: { ...DEFAULT_LAYOUT_SETTINGS },
    group_id: wire.group_id,
    createdAt: new Date(wire.created_at),
    updatedAt: new Date(wire.updated_at),
    version: wire.updated_at,
  };
  if (wire.description) template.description = wire.description;
  if (wire.order !== null && wire.order !== undefined) template.order = wire.order;
  return template;
}

function copyAttributeValue(value: TemplateAttributeValue): TemplateAttributeValue {
  return {
    attribute_id: value.attribute_id,
    attribute_name: value.attribute_name,
    is_required: value.is_required,
    value: value.value,
    created_at: value.created_at,
    updated_at: value.updated_at,
  };
}

export function templateWithAttributesFromWire(wire: TemplateWire): Template {
  if (!Array.isArray(wire.attributes)) {
    throw new Error(`Шаблон ${wire.id} получен без списка атрибутов`);
  }
  return { ...templateFromWire(wire), attributes: wire.attributes.map(copyAttributeValue) };
}

// A later element with the same id replaces an earlier one; JSON.stringify leaves out the keys
// whose value is undefined, which is how absent fields stay out of the body.
export function templateToWire(template: Template): TemplateWriteBody {
  const elements: Record<string, InterfaceElement> = {};
  for (const element of template.elements) elements[element.id] = element;
  return {
    name: template.name,
    description: template.description,
    elements,
    group_id: template.group_id,
    order: template.order,
  };
}
