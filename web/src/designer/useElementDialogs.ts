import { useState } from "react";
import type { InterfaceElement } from "@/elements/types";
import { changeFromForm, elementFromForm, freshForm, type ElementForm } from "./elementForm";

export interface ElementDialogActions {
  elementCount: number;
  onAdd: (element: InterfaceElement) => void;
  onUpdate: (id: string, change: Partial<InterfaceElement>) => void;
}

// One form serves both dialogs. Closing the add dialog keeps its form for the next opening;
// ending an edit, creating an element or deleting one starts a fresh form.
export function useElementDialogs({ elementCount, onAdd, onUpdate }: ElementDialogActions) {
  const [addOpen, setAddOpen] = useState(false);
  const [editing, setEditing] = useState<InterfaceElement | null>(null);
  const [form, setForm] = useState<ElementForm>(() => freshForm());

  const endEditing = () => {
    setEditing(null);
    setForm(freshForm());
  };

  return {
    addOpen,
    editing,
    form,
    setForm,
    openAdd: () => setAddOpen(true),
    closeAdd: () => setAddOpen(false),
    openEdit: (element: InterfaceElement) => {
      setEditing(element);
      setForm({ ...element });
    },
    endEditing,
    create: () => {
      const element = elementFromForm(form, elementCount);
      if (!element) return;
      onAdd(element);
      setForm(freshForm());
      setAddOpen(false);
    },
    saveEdit: () => {
      if (!editing) return;
      const change = changeFromForm(form, editing);
      if (!change) return;
      onUpdate(editing.id, change);
      endEditing();
    },
  };
}
