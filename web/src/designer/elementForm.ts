import { v4 as uuidv4 } from "uuid";
import { defaultElementLayout } from "@/elements/defaultElementLayout";
import { reportMissingElementType } from "@/elements/missingElementType";
import { getElementType, type ElementTypeDefinition } from "@/elements/registry";
import type { InterfaceElement, TargetCell } from "@/elements/types";

// An element without its id yet: the unfinished record both settings dialogs edit, or a pasted
// copy before the designer names it.
export type ElementDraft = Partial<InterfaceElement> &
  Pick<InterfaceElement, "type" | "label" | "targetCells">;

export type ElementForm = ElementDraft;

export const FIRST_KIND = "text";

export function freshForm(type = FIRST_KIND): ElementForm {
  return {
    type,
    name: "",
    label: "",
    placeholder: "",
    targetCells: [],
    options: [],
    required: false,
    ...getElementType(type)?.defaultConfig,
  };
}

// Cells chosen for one kind rarely mean the same for another, so they go; other settings stay
// for a user who switches back.
export function withKind(form: ElementForm, type: string): ElementForm {
  return { ...form, type, targetCells: [], ...getElementType(type)?.defaultConfig };
}

export function isFormComplete(form: ElementForm): boolean {
  return form.label !== "";
}

const CYRILLIC = /[а-яё]/i;

export function containsCyrillic(text: string): boolean {
  return CYRILLIC.test(text);
}

function definitionOrReport(type: string): ElementTypeDefinition | undefined {
  const definition = getElementType(type);
  if (!definition) reportMissingElementType(type);
  return definition;
}

function targetCellsOf(form: ElementForm, definition: ElementTypeDefinition): TargetCell[] {
  if (form.targetCells.length > 0) return form.targetCells;
  return definition.mapToCells(form as InterfaceElement) ?? [];
}

/** The new element, or nothing when the form is incomplete or its kind is not registered. */
export function elementFromForm(
  form: ElementForm,
  elementCount: number,
  newId: () => string = uuidv4,
): InterfaceElement | null {
  if (!isFormComplete(form)) return null;
  const definition = definitionOrReport(form.type);
  if (!definition) return null;
  return {
    ...form,
    id: newId(),
    type: form.type,
    name: form.label || "",
    label: form.label,
    targetCells: targetCellsOf(form, definition),
    placeholder: form.placeholder,
    required: form.required,
    options: form.options,
    order: elementCount,
    layout: defaultElementLayout(elementCount),
  };
}

/** The change an edit dialog's form makes to `edited`, or nothing when it cannot be saved. */
export function changeFromForm(
  form: ElementForm,
  edited: InterfaceElement,
): Partial<InterfaceElement> | null {
  if (!isFormComplete(form)) return null;
  const definition = definitionOrReport(edited.type);
  if (!definition) return null;
  return {
    ...form,
    name: form.label || edited.name || "",
    targetCells: targetCellsOf(form, definition),
  };
}

// Fields the change leaves undefined are skipped, so an update never removes a field.
export function withChange(
  element: InterfaceElement,
  change: Partial<InterfaceElement>,
): InterfaceElement {
  const defined = Object.entries(change).filter(([, value]) => value !== undefined);
  return { ...element, ...Object.fromEntries(defined) };
}
