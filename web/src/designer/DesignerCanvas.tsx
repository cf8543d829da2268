import { Move } from "lucide-react";
import { useLayoutEffect, useMemo, useRef, type FocusEvent, type MouseEvent } from "react";
import type { LayoutSettings } from "@/api/templateConversion";
import type { InterfaceElement } from "@/elements/types";
import { CanvasElement, type CanvasElementActions } from "./CanvasElement";
import { CANVAS_WIDTH, canvasHeight } from "./layoutGeometry";

export interface DesignerCanvasProps extends CanvasElementActions {
  elements: InterfaceElement[];
  layoutSettings: LayoutSettings;
  selectedId: string | null;
  onClearSelection: () => void;
}

function dotGrid({ showGrid, gridSize }: LayoutSettings) {
  if (!showGrid) return undefined;
  return {
    backgroundImage: "radial-gradient(circle, #e5e7eb 1px, transparent 1px)",
    backgroundSize: `${gridSize}px ${gridSize}px`,
  };
}

export function DesignerCanvas(props: DesignerCanvasProps) {
  const { elements, layoutSettings, selectedId, onClearSelection } = props;
  const height = canvasHeight(elements);
  const canvas = useMemo(() => ({ width: CANVAS_WIDTH, height }), [height]);
  // Only a click on the empty canvas or the area around it clears the selection.
  const clearOnOwnClick = (event: MouseEvent) => {
    if (event.target === event.currentTarget) onClearSelection();
  };
  const focusKeeper = useFocusKeptOnRemoval(elements);

  return (
    <div className="min-h-0 flex-1 overflow-auto bg-muted/40" onClick={clearOnOwnClick}>
      <div
        role="region"
        aria-label="Холст"
        tabIndex={-1}
        className="relative mx-auto my-8 select-none border border-gray-300 bg-white outline-none focus-visible:ring-2 focus-visible:ring-blue-300"
        style={{ width: CANVAS_WIDTH, height, ...dotGrid(layoutSettings) }}
        onClick={clearOnOwnClick}
        {...focusKeeper}
      >
        {elements.length === 0 && <EmptyCanvas />}
        {elements.map((element, index) => (
          <CanvasElement
            key={element.id}
            element={element}
            selected={element.id === selectedId}
            stackLevel={element.id === selectedId ? elements.length + 1 : index + 1}
            layoutSettings={layoutSettings}
            canvas={canvas}
            onSelect={props.onSelect}
            onUpdate={props.onUpdate}
            onEdit={props.onEdit}
            onDelete={props.onDelete}
            onKey={props.onKey}
          />
        ))}
      </div>
    </div>
  );
}

function EmptyCanvas() {
  return (
    <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center text-gray-400">
      <Move aria-hidden className="h-16 w-16" />
      <p className="mt-2 text-lg font-medium">Холст пуст</p>
      <p className="text-sm">Добавьте свой первый элемент</p>
    </div>
  );
}

// A deleted element takes the focus with it, and the browser gives no event for that; without
// this a keyboard user would start again from the top of the page. The canvas keeps the focus, so
// that Tab goes on to the next element.
function useFocusKeptOnRemoval(elements: InterfaceElement[]) {
  const ref = useRef<HTMLDivElement>(null);
  const focusWasInside = useRef(false);
  useLayoutEffect(() => {
    const canvas = ref.current;
    if (canvas && focusWasInside.current && !canvas.contains(document.activeElement)) {
      canvas.focus();
    }
  }, [elements]);
  return {
    ref,
    onFocus: () => {
      focusWasInside.current = true;
    },
    onBlur: (event: FocusEvent) => {
      if (!event.currentTarget.contains(event.relatedTarget)) focusWasInside.current = false;
    },
  };
}
