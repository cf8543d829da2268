import { useState, type FormEvent } from "react";
import type { Standard, StandardInput } from "@/api/standards";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";

interface FieldDescription {
  field: keyof StandardInput;
  label: string;
  placeholder?: string;
  type: "text" | "date";
}

const FIELDS: FieldDescription[] = [
  { field: "name", label: "Название", placeholder: "Эталон массы 1 кг", type: "text" },
  { field: "protocol_name", label: "Протокольное название", placeholder: "ЭМ-1кг", type: "text" },
  {
    field: "registry_number",
    label: "Номер в реестре",
    placeholder: "ГРСИ 12345-01",
    type: "text",
  },
  { field: "range", label: "Диапазон", placeholder: "0.5-2 кг", type: "text" },
  { field: "accuracy", label: "Точность", placeholder: "±0.001 г", type: "text" },
  { field: "valid_until", label: "Действует до", type: "date" },
];

const EMPTY_INPUT: StandardInput = {
  name: "",
  protocol_name: "",
  registry_number: "",
  range: "",
  accuracy: "",
  valid_until: "",
};

function inputOf(standard: Standard | undefined): StandardInput {
  if (!standard) return EMPTY_INPUT;
  const input = { ...EMPTY_INPUT };
  for (const { field } of FIELDS) input[field] = standard[field] ?? "";
  return input;
}

interface StandardFormDialogProps {
  open: boolean;
  /** The standard being edited; none for creation. */
  standard?: Standard;
  isSaving: boolean;
  onSubmit: (input: StandardInput) => void;
  onClose: () => void;
}

// The fields live here, outside the dialog's content, so that a creation dialog reopened after a
// save starts from the values last saved. The edit dialog is mounted anew for every opening.
export function StandardFormDialog({
  open,
  standard,
  isSaving,
  onSubmit,
  onClose,
}: StandardFormDialogProps) {
  const [input, setInput] = useState<StandardInput>(() => inputOf(standard));

  const cancel = () => {
    if (!standard) setInput(EMPTY_INPUT);
    onClose();
  };

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    onSubmit(input);
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && cancel()}>
      <DialogContent className="max-w-md" aria-describedby={undefined}>
        <DialogHeader>
          <DialogTitle>{standard ? "Редактировать эталон" : "Создать эталон"}</DialogTitle>
        </DialogHeader>
        <form onSubmit={submit} className="space-y-4">
          {FIELDS.map(({ field, label, placeholder, type }) => (
            <div key={field} className="space-y-2">
              <Label htmlFor={field}>{label}</Label>
              <Input
                id={field}
                type={type}
                required
                placeholder={placeholder}
                value={input[field]}
                onChange={(event) => setInput({ ...input, [field]: event.target.value })}
              />
            </div>
          ))}
          <div className="flex justify-end gap-2">
            <Button type="button" variant="outline" onClick={cancel}>
              Отмена
            </Button>
            <Button type="submit" disabled={isSaving}>
              {isSaving ? "Сохранение..." : "Сохранить"}
            </Button>
          </div>
        </form>
      </DialogContent>
    </Dialog>
  );
}
