import { Copy, PenLine, Plus } from "lucide-react";
import type { Group } from "@/api/groups";
import { TemplateDialog } from "./TemplateDialog";
import type { TemplateDialogsState } from "./useTemplateDialogs";

interface CatalogueTemplateDialogsProps {
  dialogs: TemplateDialogsState;
  groups: readonly Group[];
  attributesLoading: boolean;
  /** In selection mode no dialog shows; a request made meanwhile shows when it ends. */
  hidden: boolean;
}

export function CatalogueTemplateDialogs({
  dialogs,
  groups,
  attributesLoading,
  hidden,
}: CatalogueTemplateDialogsProps) {
  const { create, setCreate, copy, setCopy, edit, setEdit } = dialogs;
  return (
    <>
      <TemplateDialog
        open={create.open && !hidden}
        onOpenChange={(open) => setCreate((current) => ({ ...current, open }))}
        title="Создать новый шаблон"
        description="Заполните основную информацию о шаблоне протокола"
        TitleIcon={Plus}
        iconColor="text-blue-500"
        name={create.name}
        onNameChange={(name) => setCreate((current) => ({ ...current, name }))}
        attributeValues={create.attributeValues}
        onAttributeValuesChange={(attributeValues) =>
          setCreate((current) => ({ ...current, attributeValues }))
        }
        attributesLoading={attributesLoading}
        onSubmit={dialogs.submitCreate}
        submitText="Создать"
        SubmitIcon={Plus}
        submitDisabled={create.name.trim() === ""}
        showGroupSelector
        groups={groups}
        selectedGroupId={create.groupId}
        onGroupChange={(groupId) => setCreate((current) => ({ ...current, groupId }))}
      />
      <TemplateDialog
        open={copy.open && !hidden}
        onOpenChange={(open) => setCopy((current) => ({ ...current, open }))}
        title="Копировать шаблон"
        description="Укажите название и описание для копии шаблона"
        TitleIcon={Copy}
        iconColor="text-green-600"
        nameLabel="Название копии"
        name={copy.name}
        onNameChange={(name) => setCopy((current) => ({ ...current, name }))}
        attributeValues={copy.attributeValues}
        onAttributeValuesChange={(attributeValues) =>
          setCopy((current) => ({ ...current, attributeValues }))
        }
        attributesLoading={attributesLoading || copy.readingValues}
        onSubmit={dialogs.submitCopy}
        submitText="Копировать"
        SubmitIcon={Copy}
        submitDisabled={copy.name.trim() === "" || copy.readingValues}
        showGroupSelector
        groups={groups}
        selectedGroupId={copy.groupId}
        onGroupChange={(groupId) => setCopy((current) => ({ ...current, groupId }))}
        showCopyOptions
        copyFirstSheetEmpty={copy.copyFirstSheetEmpty}
        onCopyFirstSheetEmptyChange={(copyFirstSheetEmpty) =>
          setCopy((current) => ({ ...current, copyFirstSheetEmpty }))
        }
      />
      <TemplateDialog
        open={edit.open && !hidden}
        onOpenChange={(open) => setEdit((current) => ({ ...current, open }))}
        title="Редактировать шаблон"
        description="Измените основную информацию о шаблоне"
        TitleIcon={PenLine}
        iconColor="text-orange-500"
        name={edit.name}
        onNameChange={(name) => setEdit((current) => ({ ...current, name }))}
        attributeValues={edit.attributeValues}
        onAttributeValuesChange={(attributeValues) =>
          setEdit((current) => ({ ...current, attributeValues }))
        }
        attributesLoading={attributesLoading || edit.readingValues}
        onSubmit={dialogs.submitEdit}
        submitText="Сохранить"
        SubmitIcon={PenLine}
        submitDisabled={edit.name.trim() === "" || edit.readingValues}
      />
    </>
  );
}
