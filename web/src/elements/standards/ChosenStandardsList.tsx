import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type Announcements,
  type DragEndEvent,
} from "@dnd-kit/core";
import {
  arrayMove,
  SortableContext,
  sortableKeyboardCoordinates,
  verticalListSortingStrategy,
} from "@dnd-kit/sortable";
import { useRef } from "react";
import type { Standard } from "@/api/standards";
import { useRefocusAfterRemoval } from "../useRefocusAfterRemoval";
import { SortableStandardRow } from "./SortableStandardRow";

interface ChosenStandardsListProps {
  /** The chosen ids in order, also those the standards list no longer holds. */
  chosen: string[];
  /** The chosen standards that can be shown, in the same order. */
  rows: Standard[];
  onChange: (chosen: string[]) => void;
  /** Told when a move starts and ends, so that Escape can end a move without closing anything. */
  onMoving: (moving: boolean) => void;
}

const SCREEN_READER_INSTRUCTIONS = {
  draggable:
    "Чтобы переместить эталон, нажмите пробел, затем стрелки вверх и вниз; пробел ставит эталон на место, Escape отменяет перемещение.",
};

function announcementsFor(rows: Standard[], chosen: string[]): Announcements {
  const nameOf = (id: string | number) =>
    rows.find((standard) => standard.id === id)?.protocol_name ?? String(id);
  const place = (id: string | number) => chosen.indexOf(String(id)) + 1;
  return {
    onDragStart: ({ active }) => `Эталон ${nameOf(active.id)} взят.`,
    onDragOver: ({ active, over }) =>
      over ? `Эталон ${nameOf(active.id)} над позицией ${place(over.id)}.` : undefined,
    onDragEnd: ({ active, over }) =>
      over
        ? `Эталон ${nameOf(active.id)} поставлен на позицию ${place(over.id)}.`
        : `Эталон ${nameOf(active.id)} оставлен на месте.`,
    onDragCancel: ({ active }) => `Перемещение эталона ${nameOf(active.id)} отменено.`,
  };
}

// The chosen standards in their order, moved by dragging a row or from the keyboard.
export function ChosenStandardsList({
  chosen,
  rows,
  onChange,
  onMoving,
}: ChosenStandardsListProps) {
  // A press held for 100 ms within 5 pixels starts a drag; moving farther first is a scroll.
  const sensors = useSensors(
    useSensor(PointerSensor, {
      activationConstraint: { distance: 10, tolerance: 5, delay: 100 },
    }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );

  const list = useRef<HTMLUListElement>(null);
  const removing = useRefocusAfterRemoval(rows, (index) => {
    const row = list.current?.children[index];
    if (row instanceof HTMLElement) row.focus();
  });
  function remove(index: number, id: string) {
    removing(index);
    onChange(chosen.filter((chosenId) => chosenId !== id));
  }

  // The dropped row takes the place of the row it was dropped on; the others shift by one.
  function moveOnDrop({ active, over }: DragEndEvent) {
    onMoving(false);
    if (!over || active.id === over.id) return;
    const from = chosen.indexOf(String(active.id));
    const to = chosen.indexOf(String(over.id));
    if (from >= 0 && to >= 0) onChange(arrayMove(chosen, from, to));
  }

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={closestCenter}
      onDragStart={() => onMoving(true)}
      onDragEnd={moveOnDrop}
      onDragCancel={() => onMoving(false)}
      accessibility={{
        announcements: announcementsFor(rows, chosen),
        screenReaderInstructions: SCREEN_READER_INSTRUCTIONS,
      }}
    >
      <SortableContext
        items={rows.map((standard) => standard.id)}
        strategy={verticalListSortingStrategy}
      >
        <ul ref={list} className="max-h-64 space-y-1 overflow-y-auto p-1">
          {rows.map((standard, index) => (
            <SortableStandardRow
              key={standard.id}
              standard={standard}
              onRemove={() => remove(index, standard.id)}
            />
          ))}
        </ul>
      </SortableContext>
    </DndContext>
  );
}
