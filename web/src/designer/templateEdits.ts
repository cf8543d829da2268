import type { LayoutSettings, Template } from "@/api/templateConversion";
import type { InterfaceElement } from "@/elements/types";
import { withChange } from "./elementForm";

// The four changes the designer makes to its working copy; each returns a new record.
export type TemplateEdit = (template: Template) => Template;

export const addElement =
  (element: InterfaceElement): TemplateEdit =>
  (template) => ({ ...template, elements: [...template.elements, element] });

export const updateElement =
  (id: string, change: Partial<InterfaceElement>): TemplateEdit =>
  (template) => ({
    ...template,
    elements: template.elements.map((e) => (e.id === id ? withChange(e, change) : e)),
  });

export const deleteElement =
  (id: string): TemplateEdit =>
  (template) => ({ ...template, elements: template.elements.filter((e) => e.id !== id) });

export const replaceLayoutSettings =
  (layoutSettings: LayoutSettings): TemplateEdit =>
  (template) => ({ ...template, layoutSettings });
