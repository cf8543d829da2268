import { ArrowLeft, File, Loader2, Save, Settings, Wrench, type LucideIcon } from "lucide-react";
import { Button } from "@/ui/button";

interface ProtocolHeaderProps {
  templateName: string;
  isSaving: boolean;
  isNavigating: boolean;
  onBack: () => void;
  onSave: () => void;
  onOpenTemplateEditor: () => void;
  onOpenInterfaceEditor: () => void;
}

export function ProtocolHeader({
  templateName,
  isSaving,
  isNavigating,
  onBack,
  onSave,
  onOpenTemplateEditor,
  onOpenInterfaceEditor,
}: ProtocolHeaderProps) {
  const busy = isNavigating || isSaving;
  return (
    <header className="grid flex-shrink-0 grid-cols-[1fr_auto_1fr] items-center gap-4 border-b bg-card px-4 py-2">
      <div className="flex min-w-0 items-center gap-2">
        {/* A long template name is cut, never the button. */}
        <Button
          variant="ghost"
          size="icon"
          className="shrink-0"
          aria-label="Назад"
          disabled={busy}
          onClick={onBack}
        >
          {isNavigating ? <Loader2 className="animate-spin" /> : <ArrowLeft />}
        </Button>
        <File aria-hidden className="h-5 w-5 shrink-0" />
        <h1 className="whitespace-nowrap text-lg font-semibold">Создание протокола</h1>
        <span className="text-sm text-muted-foreground">—</span>
        <span className="truncate text-sm text-muted-foreground" title={templateName}>
          {templateName}
        </span>
      </div>
      <Button variant="outline" disabled={isSaving} onClick={onSave}>
        {isSaving ? <Loader2 className="animate-spin" /> : <Save />}
        {isSaving ? "Сохранение..." : "Сохранить протокол"}
      </Button>
      <div className="flex items-center justify-end gap-2">
        <HeaderLink
          icon={Settings}
          text="Редактор шаблона"
          isNavigating={isNavigating}
          disabled={busy}
          onClick={onOpenTemplateEditor}
        />
        <HeaderLink
          icon={Wrench}
          text="Редактор интерфейса"
          isNavigating={isNavigating}
          disabled={busy}
          onClick={onOpenInterfaceEditor}
        />
      </div>
    </header>
  );
}

interface HeaderLinkProps {
  icon: LucideIcon;
  text: string;
  isNavigating: boolean;
  disabled: boolean;
  onClick: () => void;
}

function HeaderLink({ icon: Icon, text, isNavigating, disabled, onClick }: HeaderLinkProps) {
  return (
    <Button variant="link" size="sm" disabled={disabled} onClick={onClick}>
      {isNavigating ? <Loader2 className="animate-spin" /> : <Icon />}
      {isNavigating ? "Переход..." : text}
    </Button>
  );
}
