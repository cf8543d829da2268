import { Trash2 } from "lucide-react";
import { useRef } from "react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { cn } from "@/ui/cn";
import type { ElementOption } from "./types";
import { useRefocusAfterRemoval } from "./useRefocusAfterRemoval";

interface OptionRowsEditorProps {
  options: ElementOption[];
  labelPlaceholder: string;
  removeVariant: "outline" | "ghost";
  onValueChange: (index: number, value: string) => void;
  onLabelChange: (index: number, label: string) => void;
  onRemove: (index: number) => void;
  /** Why a row's caption is wrong, if it is. */
  labelProblem?: (index: number) => string | undefined;
}

// One row per option: its value, its caption and a remove button; the list scrolls past 8 rem.
export function OptionRowsEditor({
  options,
  labelPlaceholder,
  removeVariant,
  onValueChange,
  onLabelChange,
  onRemove,
  labelProblem,
}: OptionRowsEditorProps) {
  const list = useRef<HTMLUListElement>(null);
  const removing = useRefocusAfterRemoval(options, (index) =>
    list.current?.children[index]?.querySelector("input")?.focus(),
  );
  return (
    <ul ref={list} className="max-h-32 space-y-2 overflow-y-auto pr-1">
      {options.map((option, index) => {
        const problem = labelProblem?.(index);
        const problemId = `option-problem-${index}`;
        const position = index + 1;
        return (
          <li key={index}>
            <div className="flex items-center gap-2">
              <Input
                value={option.value}
                placeholder="Значение"
                aria-label={`Значение ${position}`}
                onChange={(event) => onValueChange(index, event.target.value)}
                className="h-8"
              />
              <Input
                value={option.label}
                placeholder={labelPlaceholder}
                aria-label={`${labelPlaceholder} ${position}`}
                aria-invalid={problem ? true : undefined}
                aria-describedby={problem ? problemId : undefined}
                onChange={(event) => onLabelChange(index, event.target.value)}
                className={cn("h-8", problem && "border-red-500 focus-visible:ring-red-500")}
              />
              <Button
                type="button"
                variant={removeVariant}
                size="icon"
                aria-label={`Удалить ${position}`}
                onClick={() => {
                  removing(index);
                  onRemove(index);
                }}
                className="h-8 w-8 shrink-0"
              >
                <Trash2 aria-hidden />
              </Button>
            </div>
            {problem && (
              <p id={problemId} className="mt-1 text-xs text-red-600">
                {problem}
              </p>
            )}
          </li>
        );
      })}
    </ul>
  );
}
