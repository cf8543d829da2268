import { AlertTriangle, ArrowUpDown, X } from "lucide-react";
import { memo } from "react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";

interface OrderSaveButtonProps {
  hasUnsavedChanges: boolean;
  isSaving: boolean;
  lastSaveError: string | null;
  onSave: () => void;
  onClearError: () => void;
  changedCount?: number;
}

function buttonTexts(props: OrderSaveButtonProps, count: number) {
  if (props.lastSaveError) {
    return { text: "Повторить", tooltip: "Повторить сохранение порядка" };
  }
  if (props.hasUnsavedChanges) {
    return {
      text: `Сохранить порядок (${count})`,
      tooltip: `Сохранить изменения порядка (${count} шаблонов)`,
    };
  }
  return { text: "Порядок сохранен", tooltip: "Порядок сохранен" };
}

export const OrderSaveButton = memo(function OrderSaveButton(props: OrderSaveButtonProps) {
  const { hasUnsavedChanges, isSaving, lastSaveError, onSave, onClearError } = props;
  const { text, tooltip } = buttonTexts(props, props.changedCount ?? 0);
  return (
    <div className="flex items-center gap-2">
      {lastSaveError && (
        <div role="alert" className="flex items-center gap-1 rounded bg-destructive/10 px-2 py-1">
          <AlertTriangle className="h-4 w-4 text-destructive" aria-hidden />
          <span className="text-xs text-destructive" title={lastSaveError}>
            Ошибка сохранения порядка
          </span>
          <button
            type="button"
            className="rounded p-0.5 text-destructive hover:bg-destructive/10"
            aria-label="Скрыть ошибку сохранения порядка"
            onClick={onClearError}
          >
            <X className="h-3 w-3" />
          </button>
        </div>
      )}
      {isSaving && (
        <div role="status" className="flex items-center gap-1 text-xs text-muted-foreground">
          <span className="h-3 w-3 animate-spin rounded-full border-2 border-muted-foreground border-t-transparent" />
          Сохранение порядка...
        </div>
      )}
      <Button
        size="sm"
        title={tooltip}
        disabled={isSaving || !hasUnsavedChanges}
        className={cn(
          hasUnsavedChanges
            ? "bg-primary text-primary-foreground"
            : lastSaveError
              ? "bg-destructive text-destructive-foreground"
              : "bg-muted text-muted-foreground",
        )}
        onClick={onSave}
      >
        <ArrowUpDown /> {text}
      </Button>
    </div>
  );
});
