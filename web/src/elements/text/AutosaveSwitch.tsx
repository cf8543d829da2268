import { Save, SaveOff } from "lucide-react";
import { useId, useState } from "react";
import { cn } from "@/ui/cn";

interface AutosaveSwitchProps {
  on: boolean;
  onToggle: () => void;
}

const HINTS = {
  on: ["Автосохранение включено", "Значение сохраняется в браузере"],
  off: ["Автосохранение выключено", "Нажмите, чтобы включить автосохранение"],
};

export function AutosaveSwitch({ on, onToggle }: AutosaveSwitchProps) {
  const [hinted, setHinted] = useState(false);
  const hintId = useId();
  const [title, detail] = on ? HINTS.on : HINTS.off;
  const Icon = on ? Save : SaveOff;
  return (
    <span className="relative inline-flex">
      <button
        type="button"
        aria-label="Автосохранение"
        aria-pressed={on}
        aria-describedby={hintId}
        onClick={onToggle}
        onMouseEnter={() => setHinted(true)}
        onMouseLeave={() => setHinted(false)}
        onFocus={() => setHinted(true)}
        onBlur={() => setHinted(false)}
        className="rounded-sm focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
      >
        <Icon
          aria-hidden
          className={cn("h-3 w-3", on ? "text-green-600 opacity-80" : "text-gray-400 opacity-60")}
        />
      </button>
      <span
        id={hintId}
        role="tooltip"
        hidden={!hinted}
        className="pointer-events-none absolute right-0 top-full z-50 mt-1 whitespace-nowrap rounded bg-gray-900 px-2 py-1 text-xs text-white shadow-lg"
      >
        <span className="block font-medium">{title}</span>
        <span className="block text-gray-300">{detail}</span>
      </span>
    </span>
  );
}
