import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import type { InterfaceElement } from "../types";

interface OptionSelectProps {
  config: InterfaceElement;
  value: string;
  onChoose?: (value: string) => void;
}

// Blank values cannot stand for a choice, so such options stay in the editor but are not offered.
function offeredOptions(config: InterfaceElement) {
  return (config.options ?? []).filter((option) => option.value.trim() !== "");
}

// The drop-down of the live field, and the same drop-down without a choice in the preview.
export function OptionSelect({ config, value, onChoose }: OptionSelectProps) {
  const placeholder = config.placeholder || "Выберите значение";
  return (
    <Select value={value} onValueChange={onChoose}>
      <SelectTrigger
        aria-label={config.name || config.label || placeholder}
        // A long caption is cut off inside the box instead of running over the fields beside it.
        className="w-full min-w-32 [&>span]:truncate"
      >
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {offeredOptions(config).map((option, index) => (
          <SelectItem key={`${index}-${option.value}`} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
