import { Plus } from "lucide-react";
import { cn } from "@/ui/cn";
import { Input } from "@/ui/input";
import { ElementCaption } from "../ElementCaption";
import type { ElementPreviewProps } from "../registry";

// A picture of the field: nothing in it can be focused or typed into.
export function TextPreview({ config }: ElementPreviewProps) {
  return (
    <div className="w-full" aria-hidden>
      <ElementCaption name={config.name} required={config.required} />
      <div className="relative">
        <Input
          disabled
          tabIndex={-1}
          placeholder={config.placeholder}
          className={cn(
            "disabled:cursor-default disabled:opacity-100",
            config.showIncrementButton && "pr-11",
          )}
        />
        {config.showIncrementButton && (
          <button
            type="button"
            disabled
            tabIndex={-1}
            className="absolute right-1 top-1/2 flex h-8 w-8 -translate-y-1/2 items-center justify-center rounded-md bg-blue-500 text-white"
          >
            <Plus className="h-4 w-4" />
          </button>
        )}
      </div>
    </div>
  );
}
