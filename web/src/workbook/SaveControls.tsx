import { AlertTriangle, Loader2, Save, X } from "lucide-react";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";

export interface SaveState {
  isSaving: boolean;
  isLoading: boolean;
  hasUnsavedChanges: boolean;
  lastSaveError: string | null;
  manualSave: () => void;
  clearError: () => void;
}

export function StatusArea({
  isCalculating,
  isSaving,
  isLoading,
}: {
  isCalculating: boolean;
  isSaving: boolean;
  isLoading: boolean;
}) {
  if (!isCalculating && !isSaving && !isLoading) return null;
  const text = isSaving ? "Сохранение..." : isLoading ? "Загрузка..." : "Расчет...";
  return (
    <span role="status" className="flex items-center gap-1 text-xs text-muted-foreground">
      <Loader2 aria-hidden className="h-3 w-3 animate-spin" />
      {text}
    </span>
  );
}

export function SaveErrorChip({ error, onClear }: { error: string; onClear: () => void }) {
  return (
    <span
      title={error}
      className="flex items-center gap-1 rounded-md bg-destructive/10 px-2 py-0.5 text-xs text-destructive"
    >
      <AlertTriangle aria-hidden className="h-3 w-3" />
      <span role="alert" aria-label={`Ошибка: ${error}`}>
        Ошибка
      </span>
      <button
        type="button"
        aria-label="Скрыть ошибку сохранения"
        className="rounded p-0.5 hover:bg-destructive/20"
        onClick={onClear}
      >
        <X aria-hidden className="h-3 w-3" />
      </button>
    </span>
  );
}

function saveLabel({ lastSaveError, hasUnsavedChanges }: SaveState) {
  if (lastSaveError) return { title: "Повторить сохранение", label: "Повторить" };
  if (hasUnsavedChanges) return { title: "Есть несохраненные изменения", label: "Сохранить" };
  return { title: "Все изменения сохранены", label: "Сохранено" };
}

function saveColour({ lastSaveError, hasUnsavedChanges }: SaveState) {
  if (hasUnsavedChanges) return "text-primary";
  return lastSaveError ? "text-destructive" : "text-muted-foreground";
}

export function SaveButton(state: SaveState) {
  const { title, label } = saveLabel(state);
  return (
    <Button
      type="button"
      variant="ghost"
      size="sm"
      title={title}
      aria-label={label}
      disabled={state.isSaving}
      className={cn("gap-1", saveColour(state))}
      onClick={state.manualSave}
    >
      <Save aria-hidden />
      <span className="hidden sm:inline">{label}</span>
    </Button>
  );
}
