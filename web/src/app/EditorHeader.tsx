import { ArrowLeft, File, Loader2, Settings, Wrench } from "lucide-react";
import { HeaderLink } from "@/app/HeaderLink";
import type { Template } from "@/api/templateConversion";
import { useLeaveGuard, type LeaveGuardOptions } from "@/app/useLeaveGuard";
import { Button } from "@/ui/button";

export interface EditorHeaderProps extends LeaveGuardOptions {
  template: Pick<Template, "id" | "name">;
  /** The page decides what back means, so the back button is not guarded. */
  onBack: () => void;
}

export function EditorHeader({
  template,
  onBack,
  hasUnsavedChanges = false,
  isSaving = false,
  onBeforeNavigate,
}: EditorHeaderProps) {
  const { safeNavigate, isNavigating } = useLeaveGuard({
    onBeforeNavigate,
    hasUnsavedChanges,
    isSaving,
  });
  const busy = isNavigating || isSaving;

  return (
    <header className="flex-shrink-0 border-b bg-card px-4 py-2">
      <div className="flex items-center justify-between gap-4">
        <div className="flex min-w-0 items-center gap-2">
          <Button
            variant="ghost"
            size="icon"
            className="shrink-0"
            onClick={onBack}
            disabled={busy}
            aria-label="Назад"
          >
            {isNavigating ? <Loader2 className="animate-spin" /> : <ArrowLeft />}
          </Button>
          <Settings aria-hidden className="h-5 w-5 shrink-0" />
          <h1 className="shrink-0 whitespace-nowrap text-lg font-semibold">Редактор шаблонов</h1>
          <span className="text-sm text-muted-foreground">—</span>
          {/* A long name is cut, not wrapped, so that the bar keeps its height. */}
          <span className="truncate text-sm text-muted-foreground" title={template.name}>
            {template.name}
          </span>
        </div>
        <div className="flex shrink-0 items-center gap-2">
          <HeaderLink
            icon={Wrench}
            text="Редактор интерфейса"
            isNavigating={isNavigating}
            disabled={busy}
            onClick={() => safeNavigate(`/templates/${template.id}/elements`)}
          />
          <HeaderLink
            icon={File}
            text="Создать протокол"
            isNavigating={isNavigating}
            disabled={busy}
            onClick={() => safeNavigate(`/templates/${template.id}/protocols`)}
          />
        </div>
      </div>
    </header>
  );
}
