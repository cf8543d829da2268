import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { GripVertical, X } from "lucide-react";
import type { Standard } from "@/api/standards";
import { cn } from "@/ui/cn";
import { StandardDetails } from "./StandardDetails";

interface SortableStandardRowProps {
  standard: Standard;
  onRemove: () => void;
}

// Keeps a press on the remove button from reaching the row, where it would start a drag.
const stopDrag = {
  onPointerDown: (event: { stopPropagation: () => void }) => event.stopPropagation(),
  onKeyDown: (event: { stopPropagation: () => void }) => event.stopPropagation(),
};

export function SortableStandardRow({ standard, onRemove }: SortableStandardRowProps) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({
    id: standard.id,
  });
  const style = {
    transform: `${CSS.Translate.toString(transform) ?? ""}${isDragging ? " scale(1.05)" : ""}`,
    transition: isDragging ? "none" : transition,
    opacity: isDragging ? 0.9 : undefined,
    zIndex: isDragging ? 50 : undefined,
  };
  return (
    <li
      ref={setNodeRef}
      style={style}
      {...attributes}
      {...listeners}
      aria-label={`${standard.protocol_name} ${standard.name}`}
      className={cn(
        "relative flex cursor-grab items-center gap-2 rounded-md border border-primary/40 bg-primary/5 px-2 py-1.5 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring",
        isDragging && "cursor-grabbing shadow-lg",
      )}
    >
      <GripVertical aria-hidden className="h-4 w-4 shrink-0 text-muted-foreground" />
      <span className="min-w-20 shrink-0 font-medium">{standard.protocol_name}</span>
      <span className="min-w-0 flex-1 truncate text-muted-foreground" title={standard.name}>
        {standard.name}
      </span>
      <StandardDetails standard={standard} />
      <button
        type="button"
        aria-label={`Убрать ${standard.protocol_name}`}
        onClick={onRemove}
        {...stopDrag}
        className="rounded-sm p-1 text-muted-foreground hover:bg-accent hover:text-foreground focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring"
      >
        <X aria-hidden className="h-3.5 w-3.5" />
      </button>
    </li>
  );
}
