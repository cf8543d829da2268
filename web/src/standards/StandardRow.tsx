import { Calendar, FileText, Gauge, SquarePen, Trash2 } from "lucide-react";
import type { Standard } from "@/api/standards";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { isExpiringSoon } from "./standardExpiry";

interface StandardRowProps {
  standard: Standard;
  onEdit: (standard: Standard) => void;
  onDelete: (id: string) => void;
}

export function StandardRow({ standard, onEdit, onDelete }: StandardRowProps) {
  const title = standard.protocol_name || standard.name;
  return (
    <li className="flex items-center gap-3 rounded-md border bg-card p-3 hover:bg-primary/5">
      <div className="flex min-w-0 flex-1 items-center gap-3">
        {/* The full name gives way first when the row is short of room; the short one keeps up to
            half the room and wraps beyond it, never running over its neighbours. */}
        <span className="min-w-20 max-w-[50%] shrink-0 break-words font-medium">
          {standard.protocol_name}
        </span>
        <span className="truncate text-muted-foreground" title={standard.name}>
          {standard.name}
        </span>
        {isExpiringSoon(standard.valid_until) && (
          <Badge variant="destructive" className="shrink-0 gap-1">
            <Calendar aria-hidden className="h-3 w-3" />
            Истекает
          </Badge>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-3 text-xs text-muted-foreground">
        <span className="hidden items-center gap-1 sm:flex">
          <FileText aria-hidden className="h-3 w-3" />
          {standard.registry_number}
        </span>
        <Badge variant="secondary">{standard.range}</Badge>
        <span className="hidden items-center gap-1 md:flex">
          <Gauge aria-hidden className="h-3 w-3" />
          {standard.accuracy}
        </span>
      </div>
      <div className="flex shrink-0 items-center">
        <Button
          variant="ghost"
          size="icon"
          className="h-8 w-8"
          aria-label={`Редактировать эталон ${title}`}
          onClick={() => onEdit(standard)}
        >
          <SquarePen />
        </Button>
        <Button
          variant="ghost"
          size="icon"
          className="h-8 w-8 hover:text-destructive"
          aria-label={`Удалить эталон ${title}`}
          onClick={() => onDelete(standard.id)}
        >
          <Trash2 />
        </Button>
      </div>
    </li>
  );
}
