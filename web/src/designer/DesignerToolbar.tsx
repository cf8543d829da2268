import {
  Eye,
  EyeOff,
  Loader2,
  Magnet,
  Plus,
  Redo2,
  Save,
  TriangleAlert,
  Undo2,
  X,
} from "lucide-react";
import type { LayoutSettings } from "@/api/templateConversion";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import type { DelayedSaveState } from "./delayedSaver";

export interface DesignerToolbarProps {
  layoutSettings: LayoutSettings;
  onLayoutSettingsChange: (settings: LayoutSettings) => void;
  onAdd: () => void;
  saveState: DelayedSaveState;
  onSave: () => void;
  onClearError: () => void;
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
}

export function DesignerToolbar(props: DesignerToolbarProps) {
  return (
    <div className="grid flex-shrink-0 grid-cols-[1fr_auto_1fr] items-center gap-2 border-b bg-card px-4 py-2">
      <div className="flex items-center gap-2">
        <LayoutButtons {...props} />
        <HistoryButtons {...props} />
      </div>
      <Button variant="outline" size="sm" className="h-7" onClick={props.onAdd}>
        <Plus />
        Добавить
      </Button>
      <SaveControls {...props} />
    </div>
  );
}

function LayoutButtons({ layoutSettings, onLayoutSettingsChange }: DesignerToolbarProps) {
  const { showGrid, snapToGrid } = layoutSettings;
  return (
    <>
      <Button
        variant={showGrid ? "default" : "outline"}
        size="sm"
        className="h-7"
        title={showGrid ? "Скрыть сетку" : "Показать сетку"}
        onClick={() => onLayoutSettingsChange({ ...layoutSettings, showGrid: !showGrid })}
      >
        {showGrid ? <EyeOff /> : <Eye />}
        {showGrid ? "Скрыть" : "Показать"}
      </Button>
      <Button
        variant={snapToGrid ? "default" : "outline"}
        size="sm"
        className="h-7"
        aria-pressed={snapToGrid}
        title={snapToGrid ? "Отключить привязку к сетке" : "Включить привязку к сетке"}
        onClick={() => onLayoutSettingsChange({ ...layoutSettings, snapToGrid: !snapToGrid })}
      >
        <Magnet />
        Привязка
      </Button>
    </>
  );
}

function HistoryButtons({ canUndo, canRedo, onUndo, onRedo }: DesignerToolbarProps) {
  return (
    <>
      <Button
        variant="ghost"
        size="icon"
        className="h-7 w-7"
        aria-label="Отменить"
        title="Отменить (Ctrl+Z)"
        disabled={!canUndo}
        onClick={onUndo}
      >
        <Undo2 />
      </Button>
      <Button
        variant="ghost"
        size="icon"
        className="h-7 w-7"
        aria-label="Вернуть"
        title="Вернуть (Ctrl+Shift+Z)"
        disabled={!canRedo}
        onClick={onRedo}
      >
        <Redo2 />
      </Button>
    </>
  );
}

function saveButtonLook({ hasUnsavedChanges, lastSaveError }: DelayedSaveState) {
  if (lastSaveError) {
    return {
      text: "Повторить",
      title: "Повторить сохранение",
      tone: "bg-destructive text-destructive-foreground hover:bg-destructive/90",
    };
  }
  if (hasUnsavedChanges) {
    return { text: "Сохранить", title: "Есть несохраненные изменения", tone: "" };
  }
  return {
    text: "Сохранено",
    title: "Все изменения сохранены",
    tone: "bg-muted text-muted-foreground hover:bg-muted",
  };
}

function SaveControls({ saveState, onSave, onClearError }: DesignerToolbarProps) {
  const { isSaving, lastSaveError, hasUnsavedChanges } = saveState;
  const look = saveButtonLook(saveState);
  return (
    <div className="flex items-center justify-end gap-2">
      {/* Present from the start, so that a failure appearing in it is read out at once. */}
      <span aria-live="assertive" className="inline-flex">
        {lastSaveError && <SaveErrorChip message={lastSaveError} onClear={onClearError} />}
      </span>
      {isSaving && (
        <span
          role="status"
          className="inline-flex items-center gap-1 text-xs text-muted-foreground"
        >
          <Loader2 aria-hidden className="h-3.5 w-3.5 animate-spin" />
          Сохранение...
        </span>
      )}
      <Button
        size="sm"
        className={cn("h-7", !hasUnsavedChanges && look.tone)}
        title={look.title}
        disabled={isSaving}
        onClick={onSave}
      >
        <Save />
        {look.text}
      </Button>
    </div>
  );
}

// The message is the hover title; a screen reader, which never hovers, reads it after the heading.
function SaveErrorChip({ message, onClear }: { message: string; onClear: () => void }) {
  return (
    <span
      className="inline-flex h-7 items-center gap-1 rounded-md bg-destructive/10 px-2 text-xs text-destructive"
      title={message}
    >
      <TriangleAlert aria-hidden className="h-3.5 w-3.5" />
      Ошибка сохранения
      <span className="sr-only">: {message}</span>
      <button
        type="button"
        className="ml-1 rounded hover:bg-destructive/20"
        aria-label="Скрыть ошибку сохранения"
        onClick={onClear}
      >
        <X aria-hidden className="h-3.5 w-3.5" />
      </button>
    </span>
  );
}
