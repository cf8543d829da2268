import { useId, useState } from "react";
import type { ConditionType, ConditionValues } from "@/api/laboratories";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { shortRussianDate } from "./conditionDates";

interface ConditionsEntryDialogProps {
  open: boolean;
  onClose: () => void;
  laboratoryName: string;
  day: string;
  conditionTypes: ConditionType[];
  initialValues: ConditionValues;
  saving: boolean;
  onSave: (values: ConditionValues) => void;
}

interface ConditionsFormProps {
  conditionTypes: ConditionType[];
  initialValues: ConditionValues;
  saving: boolean;
  /** Conditions belong to a day; with the day cleared there is nothing to save them for. */
  canSave: boolean;
  onSave: (values: ConditionValues) => void;
  onCancel: () => void;
}

function ConditionInput({
  type,
  value,
  onChange,
}: {
  type: ConditionType;
  value: string;
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <div className="space-y-1">
      <Label htmlFor={id}>
        {type.name}
        {type.unit && " "}
        {type.unit && <span className="font-normal text-muted-foreground">({type.unit})</span>}
      </Label>
      <Input
        id={id}
        value={value}
        placeholder="Значение"
        onChange={(event) => onChange(event.target.value)}
        className="h-8"
      />
    </div>
  );
}

// Mounted anew on every opening, so the inputs start from the day's record each time, and kept
// with what was typed while a save fails.
function ConditionsForm({
  conditionTypes,
  initialValues,
  saving,
  canSave,
  onSave,
  onCancel,
}: ConditionsFormProps) {
  const [values, setValues] = useState(initialValues);
  return (
    <form
      className="space-y-3"
      onSubmit={(event) => {
        event.preventDefault();
        onSave(values);
      }}
    >
      {conditionTypes.map((type) => (
        <ConditionInput
          key={type.id}
          type={type}
          value={values[type.id] ?? ""}
          onChange={(value) => setValues({ ...values, [type.id]: value })}
        />
      ))}
      <div className="flex gap-2 pt-2">
        <Button type="submit" className="flex-1" disabled={saving || !canSave}>
          {saving ? "Сохранение..." : "Сохранить"}
        </Button>
        <Button type="button" variant="outline" className="flex-1" onClick={onCancel}>
          Отмена
        </Button>
      </div>
    </form>
  );
}

export function ConditionsEntryDialog({
  open,
  onClose,
  laboratoryName,
  day,
  conditionTypes,
  initialValues,
  saving,
  onSave,
}: ConditionsEntryDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="max-w-sm">
        <DialogHeader>
          <DialogTitle>Условия поверки</DialogTitle>
          <DialogDescription>
            {day ? `${laboratoryName} · ${shortRussianDate(day)}` : laboratoryName}
          </DialogDescription>
        </DialogHeader>
        <ConditionsForm
          conditionTypes={conditionTypes}
          initialValues={initialValues}
          saving={saving}
          canSave={day !== ""}
          onSave={onSave}
          onCancel={onClose}
        />
      </DialogContent>
    </Dialog>
  );
}
