import { ArrowLeft, FileText, Loader2, Settings, Wrench } from "lucide-react";
import { HeaderLink } from "@/app/HeaderLink";
import type { Template } from "@/api/templateConversion";
import { useLeaveGuard, type LeaveGuardOptions } from "@/app/useLeaveGuard";
import { Button } from "@/ui/button";

interface InterfaceEditorHeaderProps extends LeaveGuardOptions {
  template: Pick<Template, "id" | "name">;
}

// Every way out of the page saves pending changes first.
export function InterfaceEditorHeader({ template, ...guardOptions }: InterfaceEditorHeaderProps) {
  const { safeNavigate, isNavigating } = useLeaveGuard(guardOptions);
  const busy = isNavigating || Boolean(guardOptions.isSaving);
  return (
    <header className="flex flex-shrink-0 items-center justify-between gap-4 border-b bg-card px-4 py-2">
      <div className="flex min-w-0 items-center gap-2">
        <Button
          variant="ghost"
          size="icon"
          className="shrink-0"
          aria-label="К списку шаблонов"
          disabled={busy}
          onClick={() => safeNavigate("/templates")}
        >
          {isNavigating ? <Loader2 className="animate-spin" /> : <ArrowLeft />}
        </Button>
        <Wrench aria-hidden className="h-5 w-5 shrink-0" />
        <h1 className="shrink-0 whitespace-nowrap text-lg font-semibold">Редактор интерфейса</h1>
        <span className="text-sm text-muted-foreground">—</span>
        {/* A long name is cut, not wrapped, so that the bar keeps its height. */}
        <span className="truncate text-sm text-muted-foreground" title={template.name}>
          {template.name}
        </span>
      </div>
      <div className="flex shrink-0 items-center gap-2">
        <HeaderLink
          icon={Settings}
          text="Настройки шаблона"
          isNavigating={isNavigating}
          disabled={busy}
          onClick={() => safeNavigate(`/templates/${template.id}/edit`)}
        />
        <HeaderLink
          icon={FileText}
          text="Создать протокол"
          isNavigating={isNavigating}
          disabled={busy}
          onClick={() => safeNavigate(`/templates/${template.id}/protocols`)}
        />
      </div>
    </header>
  );
}
