import type { Standard } from "@/api/standards";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";

interface ExpiredStandardsDialogProps {
  /** Empty while no confirmation is asked. */
  standards: Standard[];
  onCancel: () => void;
  onConfirm: () => void;
}

function formatDay(validUntil: string): string {
  const [year, month, day] = validUntil.split("-");
  return day && month && year ? `${day}.${month}.${year}` : validUntil;
}

// A protocol made with an expired standard may still be wanted (a repeated issue, a test), so the
// laboratory decides; the dialog only makes sure it does so knowingly.
export function ExpiredStandardsDialog({
  standards,
  onCancel,
  onConfirm,
}: ExpiredStandardsDialogProps) {
  const single = standards.length === 1;
  return (
    <Dialog open={standards.length > 0} onOpenChange={(open) => !open && onCancel()}>
      <DialogContent className="max-w-md">
        <DialogHeader>
          <DialogTitle>
            {single ? "Срок действия эталона истёк" : "Срок действия эталонов истёк"}
          </DialogTitle>
          <DialogDescription>
            {single
              ? "В протоколе выбран эталон с истёкшим сроком действия:"
              : "В протоколе выбраны эталоны с истёкшим сроком действия:"}
          </DialogDescription>
        </DialogHeader>
        <ul className="space-y-1 text-sm">
          {standards.map((standard) => (
            <li key={standard.id}>
              <strong>{standard.protocol_name || standard.name}</strong>
              {standard.protocol_name && ` (${standard.name})`} — действовал до{" "}
              {formatDay(standard.valid_until)}
            </li>
          ))}
        </ul>
        <p className="text-sm text-muted-foreground">Всё равно сохранить протокол?</p>
        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={onCancel}>
            Отмена
          </Button>
          <Button variant="destructive" onClick={onConfirm}>
            Сохранить протокол
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
