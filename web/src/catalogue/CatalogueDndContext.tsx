import {
  closestCenter,
  DndContext,
  DragOverlay,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
} from "@dnd-kit/core";
import { sortableKeyboardCoordinates } from "@dnd-kit/sortable";
import { memo, useMemo, useState } from "react";
import type { Group } from "@/api/groups";
import type { Template } from "@/api/templateConversion";
import { dragAnnouncements, dragInstructions } from "./dragAnnouncements";
import { movesForDrop, type OrderMove } from "./dropRules";
import { SectionList } from "./SectionList";
import { TemplateCard, type TemplateCardActions } from "./TemplateCard";
import { useLatest } from "./useLatest";

interface CatalogueDndContextProps {
  working: readonly Template[];
  groups: readonly Group[];
  filteredAttributeIds: ReadonlySet<string>;
  cardActions: TemplateCardActions;
  onMove: (move: OrderMove) => void;
}

// A drag starts only after 8 px, so that a click on a card still opens or selects it.
const POINTER_ACTIVATION = { activationConstraint: { distance: 8 } };

// Memoised and without children: it draws again only when the list or the groups change, since
// each of its draws redraws every card's drag hooks.
export const CatalogueDndContext = memo(function CatalogueDndContext({
  working,
  groups,
  filteredAttributeIds,
  cardActions,
  onMove,
}: CatalogueDndContextProps) {
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const sensors = useSensors(
    useSensor(PointerSensor, POINTER_ACTIVATION),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const lists = useLatest({ templates: working, groups });
  const accessibility = useMemo(
    () => ({
      announcements: dragAnnouncements(() => lists.current),
      screenReaderInstructions: dragInstructions,
    }),
    [lists],
  );
  const groupIds = useMemo(() => new Set(groups.map((group) => group.id)), [groups]);

  const onDragStart = ({ active }: DragStartEvent) => setDraggedId(String(active.id));
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    setDraggedId(null);
    const activeId = String(active.id);
    const overId = over ? String(over.id) : null;
    console.log("🚀 DRAG END START:", {
      activeId,
      overId,
      activeTemplate: working.find((template) => template.id === activeId),
    });
    for (const move of movesForDrop(working, activeId, overId, groupIds)) onMove(move);
  };

  const dragged = draggedId ? working.find((template) => template.id === draggedId) : undefined;
  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      accessibility={accessibility}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragCancel={() => setDraggedId(null)}
    >
      {/* The list is not dimmed during a drag: repainting every section at the start and at the
          end of each drag cost more than the whole drop. */}
      <SectionList />
      <DragOverlay zIndex={9999} dropAnimation={null}>
        {dragged && (
          // The tilt sits one level down: the drag measures the overlay's first element, and a
          // scaled rectangle would make the keyboard take the cards beside it for cards below.
          <div aria-hidden className="pointer-events-none">
            <div className="rotate-2 scale-105 rounded-lg opacity-90 shadow-2xl ring-2 ring-primary/20 [&_*]:!border-0 [&_*]:!ring-0">
              <TemplateCard
                template={dragged}
                selectionMode={false}
                selected={false}
                filteredAttributeIds={filteredAttributeIds}
                actions={cardActions}
              />
            </div>
          </div>
        )}
      </DragOverlay>
    </DndContext>
  );
});
