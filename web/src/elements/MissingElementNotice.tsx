import { TriangleAlert } from "lucide-react";
import { ElementCaption } from "./ElementCaption";

// The settings dialog's preview pane, for a kind that is not registered or not yet chosen.
export function MissingElementPreview({ type, caption }: { type?: string; caption?: string }) {
  if (!type) return <p className="text-sm text-muted-foreground">Выберите тип элемента</p>;
  return (
    <div className="space-y-2">
      {caption && <ElementCaption name={caption} />}
      <div
        role="alert"
        className="flex items-center gap-2 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-800"
      >
        <TriangleAlert className="h-4 w-4 shrink-0" aria-hidden />
        <span>Элемент типа &quot;{type}&quot; не найден</span>
      </div>
    </div>
  );
}

// The protocol page, in the place of an element whose kind is not registered.
export function MissingElementRender({ type }: { type: string }) {
  return (
    <div
      role="alert"
      className="h-full w-full rounded-md border border-red-300 bg-red-50 p-2 text-sm text-red-700"
    >
      Элемент типа &quot;{type}&quot; не найден в реестре
    </div>
  );
}
