import { CalendarX, FileText } from "lucide-react";
import type { Standard } from "@/api/standards";
import { isExpired } from "@/standards/standardExpiry";
import { Badge } from "@/ui/badge";

// A standard past its validity may still be chosen (the laboratory decides), but never unnoticed.
export function ExpiredMark({ standard }: { standard: Standard }) {
  if (!isExpired(standard.valid_until)) return null;
  return (
    <Badge variant="destructive" className="shrink-0 gap-1 whitespace-nowrap">
      <CalendarX aria-hidden className="h-3 w-3" />
      Срок действия истёк
    </Badge>
  );
}

// Register number (hidden on narrow screens), range and the expiry mark, at the end of a row.
export function StandardDetails({ standard }: { standard: Standard }) {
  return (
    <>
      <span className="hidden shrink-0 items-center gap-1 text-xs text-muted-foreground sm:inline-flex">
        <FileText aria-hidden className="h-3 w-3" />
        {standard.registry_number}
      </span>
      {standard.range && (
        <Badge variant="secondary" className="shrink-0 whitespace-nowrap">
          {standard.range}
        </Badge>
      )}
      <ExpiredMark standard={standard} />
    </>
  );
}
