import { useDroppable } from "@dnd-kit/core";
import { cn } from "@/ui/cn";

interface CardDropEdgeProps {
  id: string;
  side: "left" | "right";
  disabled: boolean;
}

// A strip just outside a card's edge: dropping here puts the dragged card beside this one.
export function CardDropEdge({ id, side, disabled }: CardDropEdgeProps) {
  const { setNodeRef, isOver } = useDroppable({ id, disabled });
  return (
    <div
      ref={setNodeRef}
      aria-hidden
      className={cn(
        "absolute inset-y-0 z-10 flex w-3 justify-center",
        side === "left" ? "-left-3" : "-right-3",
        isOver && "bg-primary/10",
      )}
    >
      {isOver && (
        <div className="relative h-full w-1 rounded bg-primary">
          <span className="absolute left-1/2 top-1/2 h-2 w-2 -translate-x-1/2 -translate-y-1/2 animate-pulse rounded-full bg-primary" />
        </div>
      )}
    </div>
  );
}
