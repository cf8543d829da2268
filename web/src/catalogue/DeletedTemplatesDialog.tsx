import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { ArchiveRestore, Trash2 } from "lucide-react";
import { useState } from "react";
import { listDeletedTemplates, restoreTemplate } from "@/api/deletedTemplates";
import { useTemplateContext } from "@/stores/TemplateProvider";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { useToast } from "@/ui/toast";
import { WIDE_SCREEN_LABEL } from "./headerLabel";

// Under the templates key, so that every reload of the templates refreshes it as well.
const DELETED_KEY = ["templates", "deleted"] as const;

const deletedAt = new Intl.DateTimeFormat("ru-RU", { dateStyle: "long", timeStyle: "short" });

function DeletedTemplatesList() {
  const client = useQueryClient();
  const { refetchTemplates } = useTemplateContext();
  const toast = useToast();
  const list = useQuery({ queryKey: DELETED_KEY, queryFn: listDeletedTemplates, retry: false });
  const restore = useMutation({
    mutationFn: (template: { id: string; name: string }) => restoreTemplate(template.id),
    onSuccess: async (_, template) => {
      toast.success(`Шаблон «${template.name}» восстановлен`);
      await Promise.all([refetchTemplates(), client.invalidateQueries({ queryKey: DELETED_KEY })]);
    },
    onError: (error) => toast.error(error.message),
  });

  if (list.isPending) return <p className="text-sm text-muted-foreground">Загрузка...</p>;
  if (list.isError) return <p className="text-sm text-destructive">{list.error.message}</p>;
  if (list.data.length === 0) {
    return <p className="py-6 text-center text-muted-foreground">Удалённых шаблонов нет</p>;
  }
  return (
    <ul className="max-h-[60vh] divide-y overflow-y-auto rounded-md border">
      {list.data.map((template) => (
        <li key={template.id} className="flex items-center gap-3 px-3 py-2">
          <div className="min-w-0 flex-1">
            <p className="truncate font-medium">{template.name}</p>
            <p className="text-xs text-muted-foreground">
              Удалён {deletedAt.format(new Date(template.deleted_at))}
            </p>
          </div>
          <Button
            variant="outline"
            size="sm"
            aria-label={`Восстановить шаблон ${template.name}`}
            disabled={restore.isPending}
            onClick={() => restore.mutate(template)}
          >
            <ArchiveRestore /> Восстановить
          </Button>
        </li>
      ))}
    </ul>
  );
}

// The administrator's way back from a deletion: the template returns with its files and sheets.
export function DeletedTemplatesDialog() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button variant="outline" size="sm" title="Удалённые шаблоны" onClick={() => setOpen(true)}>
        <Trash2 />
        <span className={WIDE_SCREEN_LABEL}>Удалённые шаблоны</span>
      </Button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="max-h-[90vh] max-w-[42rem]">
          <DialogHeader>
            <DialogTitle>Удалённые шаблоны</DialogTitle>
            <DialogDescription>
              Восстановленный шаблон возвращается в каталог со своими элементами, атрибутами,
              файлами и листами
            </DialogDescription>
          </DialogHeader>
          {open && <DeletedTemplatesList />}
        </DialogContent>
      </Dialog>
    </>
  );
}
