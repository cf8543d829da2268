import { CalendarX, FileText } from "lucide-react";
import { memo } from "react";
import type { Standard } from "@/api/standards";
import { isExpired } from "@/standards/standardExpiry";
import { badgeVariants } from "@/ui/badge";

// Class names worked out once: a picker draws these for every one of a thousand standards.
const RANGE_BADGE = `${badgeVariants({ variant: "secondary" })} max-w-full shrink-0 whitespace-nowrap`;
const EXPIRED_BADGE = `${badgeVariants({ variant: "destructive" })} shrink-0 gap-1 whitespace-nowrap`;

// A standard past its validity may still be chosen (the laboratory decides), but never unnoticed.
export function ExpiredMark({ standard }: { standard: Standard }) {
  if (!isExpired(standard.valid_until)) return null;
  return (
    <span className={EXPIRED_BADGE}>
      <CalendarX aria-hidden className="h-3 w-3" />
      Срок действия истёк
    </span>
  );
}

// Register number (hidden on narrow screens), range and the expiry mark, at the end of a row.
export const StandardDetails = memo(function StandardDetails({ standard }: { standard: Standard }) {
  return (
    <>
      <span className="hidden shrink-0 items-center gap-1 text-xs text-muted-foreground sm:inline-flex">
        <FileText aria-hidden className="h-3 w-3" />
        {standard.registry_number}
      </span>
      {standard.range && (
        <span className={RANGE_BADGE} title={standard.range}>
          <span className="truncate">{standard.range}</span>
        </span>
      )}
      <ExpiredMark standard={standard} />
    </>
  );
});
