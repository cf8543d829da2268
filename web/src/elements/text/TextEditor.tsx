import { useId } from "react";
import { Checkbox } from "@/ui/checkbox";
import { Label } from "@/ui/label";
import type { ElementEditorProps } from "../registry";

interface SwitchRowProps {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

function SwitchRow({ label, checked, onChange }: SwitchRowProps) {
  const id = useId();
  return (
    <div className="flex items-center gap-2">
      <Checkbox id={id} checked={checked} onCheckedChange={(state) => onChange(state === true)} />
      <Label htmlFor={id}>{label}</Label>
    </div>
  );
}

export function TextEditor({ config, onChange }: ElementEditorProps) {
  return (
    <div className="space-y-3">
      <SwitchRow
        label="Показывать кнопку +1"
        checked={config.showIncrementButton ?? false}
        onChange={(showIncrementButton) => onChange({ ...config, showIncrementButton })}
      />
      <SwitchRow
        label="Только текстовое значение"
        checked={config.addZeroWidthSpace ?? false}
        onChange={(addZeroWidthSpace) => onChange({ ...config, addZeroWidthSpace })}
      />
    </div>
  );
}
