import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";

interface DeleteStandardDialogProps {
  /** Empty when the standard is no longer in the list. */
  name: string;
  open: boolean;
  isDeleting: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

export function DeleteStandardDialog({
  name,
  open,
  isDeleting,
  onCancel,
  onConfirm,
}: DeleteStandardDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onCancel()}>
      <DialogContent className="max-w-md">
        <DialogHeader>
          <DialogTitle>Удалить эталон?</DialogTitle>
          <DialogDescription>
            Вы действительно хотите удалить эталон <strong>{name}</strong>?
          </DialogDescription>
        </DialogHeader>
        <p className="text-sm text-muted-foreground">Это действие нельзя отменить.</p>
        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={onCancel}>
            Отмена
          </Button>
          <Button variant="destructive" disabled={isDeleting} onClick={onConfirm}>
            {isDeleting ? "Удаление..." : "Удалить"}
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
