import { Plus } from "lucide-react";
import { useCallback, useEffect, useId, useRef, useState } from "react";
import { Input } from "@/ui/input";
import { cn } from "@/ui/cn";
import { removeStored, readStored, writeStored } from "../browserStorage";
import { CAPTION_BESIDE_TWO_ICONS, liveFieldFrame } from "../cornerIcons";
import { ElementCaption } from "../ElementCaption";
import type { ElementRenderProps } from "../registry";
import { TargetCellsBadge } from "../TargetCellsBadge";
import { AutosaveSwitch } from "./AutosaveSwitch";
import { leadingNumber, shownDigits } from "./textIncrement";
import { textStorageKey } from "./textStorage";
import { useIncrementAnimation } from "./useIncrementAnimation";
import "./textIncrement.css";

// Decimal commas are what people type; the formulas read points.
function asTyped(text: string): string {
  return text.replaceAll(",", ".");
}

export function TextRender({ config, value, onChange }: ElementRenderProps<string>) {
  const storageKey = textStorageKey(config);
  const [text, setText] = useState(value ?? "");
  const [autosave, setAutosave] = useState(false);
  const [restored, setRestored] = useState<{ text: string } | null>(null);
  const [keyRead, setKeyRead] = useState<string | null | undefined>(undefined);
  const [valueSeen, setValueSeen] = useState(value);
  const inputId = useId();

  // A text kept in the browser switches autosave on and comes back, when the field opens and
  // whenever it starts showing another element.
  if (keyRead !== storageKey) {
    setKeyRead(storageKey);
    const stored = storageKey ? readStored(storageKey) : null;
    if (stored) {
      setAutosave(true);
      if (stored !== text) {
        setText(stored);
        setRestored({ text: stored });
      }
    }
  }
  if (valueSeen !== value) {
    setValueSeen(value);
    if ((value ?? "") !== text) setText(value ?? "");
  }

  const report = useRef(onChange);
  useEffect(() => {
    report.current = onChange;
  });
  useEffect(() => {
    if (restored) report.current(restored.text);
  }, [restored]);

  const applyText = useCallback(
    (typed: string) => {
      const next = asTyped(typed);
      setText(next);
      onChange(next);
      if (autosave && storageKey) writeStored(storageKey, next);
    },
    [autosave, storageKey, onChange],
  );

  const increment = useIncrementAnimation(applyText);

  function toggleAutosave() {
    if (!storageKey) return;
    if (autosave) removeStored(storageKey);
    else writeStored(storageKey, text);
    setAutosave(!autosave);
  }

  const rolling = increment.digits !== null && leadingNumber(text) !== undefined;
  const shown = rolling && increment.digits ? shownDigits(increment.digits) : text;
  const accessibleName = config.name ? undefined : config.label || config.placeholder || undefined;

  return (
    <div className={liveFieldFrame(config.name)}>
      <div className="absolute right-1 top-1 z-10 flex items-center gap-1">
        {storageKey && <AutosaveSwitch on={autosave} onToggle={toggleAutosave} />}
        <TargetCellsBadge targetCells={config.targetCells} className="static" />
      </div>
      <ElementCaption
        name={config.name}
        required={config.required}
        htmlFor={inputId}
        className={CAPTION_BESIDE_TWO_ICONS}
      />
      <div className="relative">
        <Input
          id={inputId}
          aria-label={accessibleName}
          value={shown}
          placeholder={config.placeholder}
          required={config.required}
          readOnly={increment.running}
          onChange={(event) => {
            if (!increment.running) applyText(event.target.value);
          }}
          className={cn(
            config.showIncrementButton && "pr-11",
            rolling && "font-mono text-lg font-bold text-blue-600",
          )}
        />
        {config.showIncrementButton && (
          <span className="absolute right-1 top-1/2 -translate-y-1/2">
            <button
              type="button"
              title="Увеличить на 1"
              aria-label="Увеличить на 1"
              onClick={() => increment.start(text)}
              className={cn(
                "flex h-8 w-8 items-center justify-center rounded-md bg-blue-500 text-white transition-all duration-200 hover:bg-blue-600 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
                increment.running &&
                  "scale-125 bg-green-500 ring-2 ring-green-300 hover:bg-green-500",
              )}
            >
              <Plus
                aria-hidden
                className={cn(
                  "h-4 w-4 transition-transform duration-300",
                  increment.running && "rotate-180",
                )}
              />
            </button>
            {increment.flying && (
              <span
                aria-hidden
                className="kalvor-plus-one-flight pointer-events-none absolute left-1/2 top-1/2 text-2xl font-bold text-blue-600"
              >
                +1
              </span>
            )}
          </span>
        )}
      </div>
    </div>
  );
}
