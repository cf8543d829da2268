import { Plus, Settings2, TriangleAlert, type LucideIcon } from "lucide-react";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Separator } from "@/ui/separator";
import { cn } from "@/ui/cn";
import { isFormComplete, type ElementForm } from "./elementForm";
import { ElementSettingsForm } from "./ElementSettingsForm";

export type DialogMode = "add" | "edit";

interface DialogTexts {
  icon: LucideIcon;
  iconColour: string;
  title: string;
  submit: string;
  submitWidth: string;
}

const TEXTS: Record<DialogMode, DialogTexts> = {
  add: {
    icon: Plus,
    iconColour: "text-blue-600",
    title: "Добавить новый элемент",
    submit: "Добавить элемент",
    submitWidth: "min-w-[140px]",
  },
  edit: {
    icon: Settings2,
    iconColour: "text-green-600",
    title: "Редактировать элемент",
    submit: "Сохранить изменения",
    submitWidth: "min-w-[160px]",
  },
};

interface ElementSettingsDialogProps {
  mode: DialogMode;
  open: boolean;
  description: string;
  form: ElementForm;
  onFormChange: (form: ElementForm) => void;
  onSubmit: () => void;
  onClose: () => void;
}

export function ElementSettingsDialog(props: ElementSettingsDialogProps) {
  const { mode, open, description, form, onFormChange, onSubmit, onClose } = props;
  const texts = TEXTS[mode];
  const complete = isFormComplete(form);
  // The dialogs open from the toolbar, an element's control or a key on its box, never from a
  // dialog trigger; without this a keyboard user lands at the top of the page after every edit.
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="max-h-[90vh] max-w-[72rem] overflow-y-auto">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <texts.icon aria-hidden className={cn("h-5 w-5", texts.iconColour)} />
            {texts.title}
          </DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <ElementSettingsForm form={form} onChange={onFormChange} />
        <Separator />
        <div className="flex flex-wrap items-center justify-between gap-2">
          <div className="flex items-center gap-2 text-sm text-amber-700">
            {!complete && (
              <>
                <TriangleAlert aria-hidden className="h-4 w-4" />
                Заполните обязательные поля
              </>
            )}
          </div>
          <div className="flex gap-2">
            <Button type="button" variant="outline" onClick={onClose}>
              Отмена
            </Button>
            <Button
              type="button"
              className={texts.submitWidth}
              disabled={!complete}
              onClick={onSubmit}
            >
              <texts.icon />
              {texts.submit}
            </Button>
          </div>
        </div>
      </DialogContent>
    </Dialog>
  );
}
