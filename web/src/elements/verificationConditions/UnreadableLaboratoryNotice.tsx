import { CircleAlert } from "lucide-react";
import type { ReactNode } from "react";
import { cn } from "@/ui/cn";

// A laboratory that cannot be read (deleted since, or the backend is down) is said so, rather
// than left loading for ever or mistaken for one without condition types.
export function UnreadableLaboratoryNotice({
  className,
  children,
}: {
  className?: string;
  children?: ReactNode;
}) {
  return (
    <div
      role="alert"
      className={cn(
        "flex items-center gap-2 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700",
        className,
      )}
    >
      {children}
      <CircleAlert aria-hidden className="h-4 w-4 shrink-0" />
      Не удалось загрузить данные лаборатории
    </div>
  );
}
