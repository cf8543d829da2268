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
  const offered = offeredOptions(config);
  // A kept value whose option has since been removed is still what the cells receive, so it is
  // shown as it is rather than as an empty box.
  const orphan = value !== "" && !offered.some((option) => option.value === value);
  return (
    <Select value={value} onValueChange={onChoose}>
      <SelectTrigger
        aria-label={config.name || config.label || placeholder}
        title={
          offered.find((option) => option.value === value)?.label ?? (orphan ? value : undefined)
        }
        // A long caption is cut off inside the box instead of running over the fields beside it.
        className="w-full min-w-32 [&>span]:truncate"
      >
        <SelectValue placeholder={placeholder}>{orphan ? value : undefined}</SelectValue>
      </SelectTrigger>
      <SelectContent>
        {offered.map((option, index) => (
          <SelectItem key={`${index}-${option.value}`} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
