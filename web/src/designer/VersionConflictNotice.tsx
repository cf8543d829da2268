import { RefreshCw, TriangleAlert, Upload } from "lucide-react";
import { Button } from "@/ui/button";

interface VersionConflictNoticeProps {
  message: string;
  onReload: () => void;
  onOverwrite: () => void;
  busy: boolean;
}

// Neither side's changes are dropped until the administrator picks one of them.
export function VersionConflictNotice({
  message,
  onReload,
  onOverwrite,
  busy,
}: VersionConflictNoticeProps) {
  return (
    <div
      role="alert"
      className="flex flex-shrink-0 flex-wrap items-center gap-3 border-b border-amber-300 bg-amber-50 px-4 py-2 text-sm text-amber-900"
    >
      <TriangleAlert aria-hidden className="h-4 w-4 shrink-0" />
      <p className="flex-1">
        {message}. Ваши изменения не сохранены: загрузите сохранённую версию (ваши изменения будут
        потеряны) или сохраните свою версию поверх неё.
      </p>
      <Button size="sm" variant="outline" disabled={busy} onClick={onReload}>
        <RefreshCw />
        Загрузить сохранённую версию
      </Button>
      <Button size="sm" variant="destructive" disabled={busy} onClick={onOverwrite}>
        <Upload />
        Сохранить мою версию
      </Button>
    </div>
  );
}
