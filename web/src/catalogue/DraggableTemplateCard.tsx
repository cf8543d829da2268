import { useDraggable, useDroppable } from "@dnd-kit/core";
import { GripVertical } from "lucide-react";
import { memo, type KeyboardEventHandler } from "react";
import type { Template } from "@/api/templateConversion";
import { cn } from "@/ui/cn";
import { CardDropEdge } from "./CardDropEdge";
import { leftEdgeId, rightEdgeId } from "./dropRules";
import { TemplateCard, type TemplateCardActions } from "./TemplateCard";

interface DraggableTemplateCardProps {
  template: Template;
  selectionMode: boolean;
  selected: boolean;
  filteredAttributeIds: ReadonlySet<string>;
  actions: TemplateCardActions;
}

export const DraggableTemplateCard = memo(function DraggableTemplateCard({
  template,
  selectionMode,
  selected,
  filteredAttributeIds,
  actions,
}: DraggableTemplateCardProps) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, isDragging } =
    useDraggable({
      id: template.id,
      disabled: selectionMode,
      attributes: { roleDescription: "перемещаемая карточка" },
    });
  // Never a drop target: the keyboard's moves start from the card's own place, which they find
  // among the droppables.
  useDroppable({ id: template.id, disabled: true });
  // A card's own strips would only put it back where it stands, and would catch the keyboard's
  // first move; they take no drops while it is dragged.
  // The whole card follows the pointer; the keyboard picks it up by its handle, so that Enter on
  // the card's link still opens the protocol page.
  const { onKeyDown, ...pointerListeners } = listeners ?? {};
  return (
    <div className="relative">
      <CardDropEdge id={leftEdgeId(template.id)} side="left" disabled={isDragging} />
      <div
        ref={setNodeRef}
        {...pointerListeners}
        className={cn(
          "relative",
          !selectionMode && "cursor-grab active:cursor-grabbing",
          isDragging && "z-[1000] opacity-50 shadow-xl",
        )}
        style={
          transform
            ? { transform: `translate3d(${transform.x}px, ${transform.y}px, 0)` }
            : undefined
        }
      >
        <TemplateCard
          template={template}
          selectionMode={selectionMode}
          selected={selected}
          filteredAttributeIds={filteredAttributeIds}
          actions={actions}
        />
        {!selectionMode && (
          <button
            ref={setActivatorNodeRef}
            type="button"
            {...attributes}
            onKeyDown={onKeyDown as KeyboardEventHandler | undefined}
            aria-label={`Переместить шаблон ${template.name}`}
            className="absolute bottom-1 right-1 rounded p-1 text-muted-foreground opacity-0 hover:bg-accent focus-visible:opacity-100 focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring [div:hover>&]:opacity-100"
          >
            <GripVertical className="h-4 w-4" />
          </button>
        )}
      </div>
      <CardDropEdge id={rightEdgeId(template.id)} side="right" disabled={isDragging} />
    </div>
  );
});
