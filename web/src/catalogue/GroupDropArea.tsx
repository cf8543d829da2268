import { useDroppable } from "@dnd-kit/core";
import type { Template } from "@/api/templateConversion";
import { cn } from "@/ui/cn";
import { CARD_GRID } from "./cardGrid";
import { DraggableTemplateCard } from "./DraggableTemplateCard";
import type { TemplateCardActions } from "./TemplateCard";

interface GroupDropAreaProps {
  /** The group id, or `ungrouped`. */
  id: string;
  cards: readonly Template[];
  selectionMode: boolean;
  selectedIds: ReadonlySet<string>;
  filteredAttributeIds: ReadonlySet<string>;
  actions: TemplateCardActions;
}

// Dropping on a section's card area puts the card at the end of that group.
export function GroupDropArea({
  id,
  cards,
  selectionMode,
  selectedIds,
  filteredAttributeIds,
  actions,
}: GroupDropAreaProps) {
  const { setNodeRef, isOver } = useDroppable({ id });
  if (cards.length === 0) {
    return (
      <div ref={setNodeRef} className="flex min-h-[120px] items-stretch">
        <div
          className={cn(
            "flex flex-1 items-center justify-center rounded-lg border-2 border-dashed border-muted-foreground/20 text-sm text-muted-foreground transition-all",
            isOver && "scale-[1.02] border-primary/40 bg-primary/5",
          )}
        >
          {isOver ? (
            <span className="flex items-center gap-2 rounded-full bg-primary/10 px-3 py-1 text-primary">
              <span className="h-2 w-2 animate-pulse rounded-full bg-primary" />
              Отпустите чтобы добавить в группу
            </span>
          ) : (
            "Перетащите карточку сюда"
          )}
        </div>
      </div>
    );
  }
  return (
    <div ref={setNodeRef} className={CARD_GRID}>
      {cards.map((template) => (
        <DraggableTemplateCard
          key={template.id}
          template={template}
          selectionMode={selectionMode}
          selected={selectedIds.has(template.id)}
          filteredAttributeIds={filteredAttributeIds}
          actions={actions}
        />
      ))}
    </div>
  );
}
