import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { LayoutSettings, Template } from "@/api/templateConversion";
import type { InterfaceElement } from "@/elements/types";
import { redoChange, runCommand, runCommandForKey, undoChange } from "./commands";
import type { CommandContext } from "./commands/designerCommand";
import type { DelayedSaveState } from "./delayedSaver";
import { DesignerCanvas } from "./DesignerCanvas";
import { DesignerToolbar } from "./DesignerToolbar";
import { ElementSettingsDialog } from "./ElementSettingsDialog";
import { canvasHeight } from "./layoutGeometry";
import { pastedElementId } from "./pastedElement";
import { useElementDialogs } from "./useElementDialogs";

export interface InterfaceDesignerProps {
  template: Template;
  onAdd: (element: InterfaceElement) => void;
  onUpdate: (id: string, change: Partial<InterfaceElement>) => void;
  onDelete: (id: string) => void;
  onLayoutSettingsChange: (settings: LayoutSettings) => void;
  saveState: DelayedSaveState;
  onSave: () => void;
  onClearError: () => void;
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
}

function isTyping(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLElement &&
    (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName))
  );
}

export function InterfaceDesigner(props: InterfaceDesignerProps) {
  const { template, onAdd, onUpdate, onDelete } = props;
  const { elements, layoutSettings } = template;
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [clipboard, setClipboard] = useState<InterfaceElement | null>(null);
  const lastPastedId = useRef(0);
  const dialogs = useElementDialogs({ elementCount: elements.length, onAdd, onUpdate });
  const dialogOpen = dialogs.addOpen || dialogs.editing !== null;

  const deleteAndEndEditing = (id: string) => {
    onDelete(id);
    dialogs.endEditing();
  };

  const context: CommandContext = {
    elements,
    selectedId,
    clipboard,
    layoutSettings,
    canvasHeight: canvasHeight(elements),
    canUndo: props.canUndo,
    canRedo: props.canRedo,
    setClipboard,
    paste: (copy) => {
      lastPastedId.current = pastedElementId(elements, lastPastedId.current);
      onAdd({ ...copy, id: String(lastPastedId.current), order: elements.length });
    },
    update: onUpdate,
    remove: deleteAndEndEditing,
    edit: dialogs.openEdit,
    undo: props.onUndo,
    redo: props.onRedo,
  };
  // Key handlers and the canvas's callbacks stay the same across drawings, so that elements
  // that did not change are not drawn again; they act on the latest context.
  const latest = useRef(context);
  useLayoutEffect(() => {
    latest.current = context;
  });

  useEffect(() => {
    if (dialogOpen) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isTyping(event.target)) runCommandForKey(event, "document", latest.current);
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [dialogOpen]);

  const canvasActions = useCanvasActions(latest, setSelectedId);

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <DesignerToolbar
        layoutSettings={layoutSettings}
        onLayoutSettingsChange={props.onLayoutSettingsChange}
        onAdd={dialogs.openAdd}
        saveState={props.saveState}
        onSave={props.onSave}
        onClearError={props.onClearError}
        canUndo={props.canUndo}
        canRedo={props.canRedo}
        onUndo={() => runCommand(undoChange, context)}
        onRedo={() => runCommand(redoChange, context)}
      />
      <DesignerCanvas
        elements={elements}
        layoutSettings={layoutSettings}
        selectedId={selectedId}
        onClearSelection={() => setSelectedId(null)}
        {...canvasActions}
      />
      <ElementSettingsDialog
        mode="add"
        open={dialogs.addOpen}
        description="Создайте и настройте новый элемент формы. Вы можете увидеть предпросмотр справа."
        form={dialogs.form}
        onFormChange={dialogs.setForm}
        onSubmit={dialogs.create}
        onClose={dialogs.closeAdd}
      />
      <ElementSettingsDialog
        mode="edit"
        open={dialogs.editing !== null}
        description={`Измените параметры элемента "${dialogs.editing?.label || dialogs.editing?.name || ""}".`}
        form={dialogs.form}
        onFormChange={dialogs.setForm}
        onSubmit={dialogs.saveEdit}
        onClose={dialogs.endEditing}
      />
    </div>
  );
}

function useCanvasActions(latest: { current: CommandContext }, select: (id: string) => void) {
  const onUpdate = useCallback(
    (id: string, change: Partial<InterfaceElement>) => latest.current.update(id, change),
    [latest],
  );
  const onEdit = useCallback((element: InterfaceElement) => latest.current.edit(element), [latest]);
  const onDelete = useCallback((id: string) => latest.current.remove(id), [latest]);
  // Keys on an element's box act on that element, even after a click beside it cleared the
  // selection while the box kept the focus.
  const onKey = useCallback(
    (event: KeyboardEvent, id: string) => {
      select(id);
      runCommandForKey(event, "element", { ...latest.current, selectedId: id });
    },
    [latest, select],
  );
  return { onSelect: select, onUpdate, onEdit, onDelete, onKey };
}
