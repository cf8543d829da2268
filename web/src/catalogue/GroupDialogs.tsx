import { FolderPlus, PenLine, Plus } from "lucide-react";
import { useState } from "react";
import { Button } from "@/ui/button";
import { Dialog, DialogContent } from "@/ui/dialog";
import { useGroupContext } from "@/stores/GroupProvider";
import { useToast } from "@/ui/toast";
import { GroupForm } from "./GroupForm";

interface GroupDialogsProps {
  /** The group whose rename dialog is open, or null. */
  renameGroupId: string | null;
  onRenameGroupIdChange: (groupId: string | null) => void;
}

const DIALOG_SIZE = "max-h-[90vh] max-w-[42rem] overflow-y-auto";

export function GroupDialogs({ renameGroupId, onRenameGroupIdChange }: GroupDialogsProps) {
  const { addGroup, updateGroup, getGroupById } = useGroupContext();
  const [createOpen, setCreateOpen] = useState(false);
  const renamed = renameGroupId === null ? undefined : getGroupById(renameGroupId);

  const toast = useToast();
  // The dialog stays open with the typed name, and says why it did not go through.
  const reportFailure = (consolePrefix: string) => (error: Error) => {
    console.error(consolePrefix, error);
    toast.error(error.message);
  };
  const create = (name: string) =>
    addGroup({ name }).then(
      () => setCreateOpen(false),
      reportFailure("Ошибка при создании группы:"),
    );
  const rename = (groupId: string, name: string) =>
    updateGroup(groupId, { name }).then(
      () => onRenameGroupIdChange(null),
      reportFailure("Ошибка при редактировании группы:"),
    );

  return (
    <>
      <Button variant="outline" size="sm" onClick={() => setCreateOpen(true)}>
        <FolderPlus /> Новая группа
      </Button>
      <Dialog open={createOpen} onOpenChange={setCreateOpen}>
        <DialogContent className={DIALOG_SIZE}>
          <GroupForm
            title={
              <>
                <FolderPlus className="h-5 w-5 text-blue-500" aria-hidden /> Создать новую группу
              </>
            }
            description="Создайте группу для организации ваших шаблонов"
            initialName=""
            submitText="Создать"
            SubmitIcon={Plus}
            onSubmit={create}
            onCancel={() => setCreateOpen(false)}
          />
        </DialogContent>
      </Dialog>
      <Dialog
        open={renamed !== undefined}
        onOpenChange={(open) => {
          if (!open) onRenameGroupIdChange(null);
        }}
      >
        <DialogContent className={DIALOG_SIZE}>
          {renamed && (
            <GroupForm
              key={renamed.id}
              title={
                <>
                  <PenLine className="h-5 w-5 text-orange-500" aria-hidden /> Редактировать группу
                </>
              }
              description="Измените название группы"
              initialName={renamed.name}
              submitText="Сохранить"
              SubmitIcon={PenLine}
              onSubmit={(name) => rename(renamed.id, name)}
              onCancel={() => onRenameGroupIdChange(null)}
            />
          )}
        </DialogContent>
      </Dialog>
    </>
  );
}
