import { useCallback, useState } from "react";
import type { LayoutSettings, Template } from "@/api/templateConversion";
import type { InterfaceElement } from "@/elements/types";
import { InterfaceDesigner } from "./InterfaceDesigner";
import { InterfaceEditorHeader } from "./InterfaceEditorHeader";
import { useCheckedSave } from "./useCheckedSave";
import { addElement, deleteElement, replaceLayoutSettings, updateElement } from "./templateEdits";
import { useDelayedSave } from "./useDelayedSave";
import { useWorkingCopy } from "./useWorkingCopy";
import { VersionConflictNotice } from "./VersionConflictNotice";

export function InterfaceEditor({ initial }: { initial: Template }) {
  const { save, conflict, throwIfRefused, adoptStoredVersion } = useCheckedSave(initial.version);
  const saver = useDelayedSave<Template>(save);
  const { manualSave, currentState } = saver;

  // Leaving waits for the save and stays when it failed: changes refused because someone else
  // saved in the meantime wait for the administrator's choice, and others for a retry, since
  // leaving would drop them without a word.
  const saveBeforeLeaving = async () => {
    await manualSave();
    throwIfRefused();
    const { lastSaveError } = currentState();
    if (lastSaveError) throw new Error(`Изменения не сохранены: ${lastSaveError}`);
  };
  const copy = useWorkingCopy(initial, saver.updateData);
  const { apply } = copy;
  const [overwriting, setOverwriting] = useState(false);

  const onAdd = useCallback((element: InterfaceElement) => apply(addElement(element)), [apply]);
  const onUpdate = useCallback(
    (id: string, change: Partial<InterfaceElement>) => apply(updateElement(id, change)),
    [apply],
  );
  const onDelete = useCallback((id: string) => apply(deleteElement(id)), [apply]);
  const onLayoutSettingsChange = useCallback(
    (settings: LayoutSettings) => apply(replaceLayoutSettings(settings)),
    [apply],
  );

  const overwrite = async () => {
    setOverwriting(true);
    try {
      await adoptStoredVersion(initial.id);
      await saver.manualSave();
    } finally {
      setOverwriting(false);
    }
  };

  return (
    <div className="flex h-full flex-col">
      <InterfaceEditorHeader
        template={copy.template}
        onBeforeNavigate={saveBeforeLeaving}
        hasUnsavedChanges={saver.hasUnsavedChanges}
        isSaving={saver.isSaving}
      />
      {conflict && (
        <VersionConflictNotice
          message={conflict}
          busy={overwriting || saver.isSaving}
          onReload={() => window.location.reload()}
          onOverwrite={() => void overwrite()}
        />
      )}
      <InterfaceDesigner
        template={copy.template}
        onAdd={onAdd}
        onUpdate={onUpdate}
        onDelete={onDelete}
        onLayoutSettingsChange={onLayoutSettingsChange}
        saveState={saver}
        onSave={() => void saver.manualSave()}
        onClearError={saver.clearError}
        canUndo={copy.canUndo}
        canRedo={copy.canRedo}
        onUndo={copy.undo}
        onRedo={copy.redo}
      />
    </div>
  );
}
