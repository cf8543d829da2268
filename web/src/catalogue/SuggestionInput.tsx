import { ChevronDown, X } from "lucide-react";
import {
  useCallback,
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
} from "react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { SuggestionRowList } from "./SuggestionRowList";
import { filterSuggestions, moveHighlight, NO_ROW } from "./suggestionRows";

interface SuggestionInputProps {
  label: string;
  /** The input's accessible name when the label is empty. */
  ariaLabel?: string;
  value: string;
  onChange: (value: string) => void;
  suggestions: readonly string[];
  placeholder?: string;
  disabled?: boolean;
}

// Closes the list on a mouse press outside both the input's box and the list.
function useCloseOnOutsidePress(box: React.RefObject<HTMLDivElement | null>, close: () => void) {
  useEffect(() => {
    const onMouseDown = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) close();
    };
    document.addEventListener("mousedown", onMouseDown);
    return () => document.removeEventListener("mousedown", onMouseDown);
  }, [box, close]);
}

export function SuggestionInput({
  label,
  ariaLabel,
  value,
  onChange,
  suggestions,
  placeholder = "",
  disabled = false,
}: SuggestionInputProps) {
  const id = useId();
  const listId = `${id}-list`;
  const box = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const [open, setOpen] = useState(false);
  const rows = useMemo(() => filterSuggestions(suggestions, value), [suggestions, value]);
  const [highlight, setHighlight] = useState({ rows, index: NO_ROW });
  // A new list of rows clears the highlight.
  const highlighted = highlight.rows === rows ? highlight.index : NO_ROW;
  const [close] = useState(() => () => setOpen(false));
  useCloseOnOutsidePress(box, close);

  const showList = open && rows.length > 0 && !disabled;

  const choose = useCallback(
    (row: string) => {
      onChange(row);
      setOpen(false);
      input.current?.blur();
    },
    [onChange],
  );
  const highlightRow = useCallback((index: number) => setHighlight({ rows, index }), [rows]);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!showList) return;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight({ rows, index: moveHighlight(highlighted, rows.length, event.key) });
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (highlighted !== NO_ROW) choose(rows[highlighted]);
    } else if (event.key === "Escape") {
      setOpen(false);
      input.current?.blur();
    }
  };

  return (
    <div className="space-y-2">
      {label && (
        <Label htmlFor={id} className="text-sm font-medium">
          {label}
        </Label>
      )}
      <div ref={box} className="relative">
        <Input
          ref={input}
          id={id}
          role="combobox"
          aria-label={label ? undefined : ariaLabel}
          aria-expanded={showList}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={
            showList && highlighted !== NO_ROW ? `${id}-${highlighted}` : undefined
          }
          autoComplete="off"
          className="h-9 pr-16"
          value={value}
          placeholder={placeholder}
          disabled={disabled}
          onFocus={() => setOpen(true)}
          onChange={(event) => {
            onChange(event.target.value);
            setOpen(true);
          }}
          onKeyDown={onKeyDown}
        />
        <div className="absolute inset-y-0 right-1 flex items-center gap-0.5">
          {value !== "" && (
            <Button
              type="button"
              variant="ghost"
              size="icon"
              className="h-6 w-6"
              aria-label="Стереть текст"
              disabled={disabled}
              onClick={() => {
                onChange("");
                input.current?.focus();
              }}
            >
              <X />
            </Button>
          )}
          <Button
            type="button"
            variant="ghost"
            size="icon"
            className="h-6 w-6"
            aria-label={showList ? "Скрыть подсказки" : "Показать подсказки"}
            aria-expanded={showList}
            disabled={disabled}
            onClick={() => setOpen((current) => !current)}
          >
            <ChevronDown className={cn("transition-transform", open && "rotate-180")} />
          </Button>
        </div>
        {showList && (
          <SuggestionRowList
            id={listId}
            label={label || ariaLabel || ""}
            rows={rows}
            highlighted={highlighted}
            onHighlight={highlightRow}
            onChoose={choose}
          />
        )}
      </div>
    </div>
  );
}
