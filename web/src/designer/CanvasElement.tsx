import { SquarePen, Trash2 } from "lucide-react";
import { memo, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { Rnd, type RndDragCallback, type RndResizeCallback } from "react-rnd";
import type { LayoutSettings } from "@/api/templateConversion";
import { elementMinimumSize } from "@/elements/elementMinimumSize";
import { getElementType } from "@/elements/registry";
import { TargetCellsBadge } from "@/elements/TargetCellsBadge";
import type { InterfaceElement } from "@/elements/types";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { ElementPreview } from "./ElementPreview";
import { layoutOf, snappedPosition, snappedResize, type Size } from "./layoutGeometry";

export interface CanvasElementActions {
  onSelect: (id: string) => void;
  onUpdate: (id: string, change: Partial<InterfaceElement>) => void;
  onEdit: (element: InterfaceElement) => void;
  onDelete: (id: string) => void;
  /** A key pressed on the element's own box. */
  onKey: (event: KeyboardEvent, id: string) => void;
}

interface CanvasElementProps extends CanvasElementActions {
  element: InterfaceElement;
  selected: boolean;
  stackLevel: number;
  layoutSettings: LayoutSettings;
  canvas: Size;
}

// A preview is a picture: whatever fields a kind draws in it must not take the focus or be read
// out between the canvas's own controls. React 18 knows no `inert` property, only the attribute.
const INERT = { inert: "" } as Record<string, string>;

// Controls outside the drag handle's reach: pressing them neither drags nor selects.
const CONTROL = "canvas-element-control";

// An element without caption is read out by its kind's name; only an unknown kind has its id.
function elementCaption(element: InterfaceElement): string {
  return element.label || element.name || getElementType(element.type)?.label || element.type;
}

// While a box is dragged or resized only react-rnd moves it; the template changes once, at the
// end, with the position snapped from where the gesture began.
export const CanvasElement = memo(function CanvasElement(props: CanvasElementProps) {
  const { element, selected, stackLevel, layoutSettings, canvas } = props;
  const layout = layoutOf(element);
  const minimum = elementMinimumSize(element.type);
  const grid: [number, number] = layoutSettings.snapToGrid
    ? [layoutSettings.gridSize, layoutSettings.gridSize]
    : [1, 1];
  const caption = elementCaption(element);
  // A kind that draws nothing here still needs an outline to be found, grabbed and deleted.
  const drawsNothing = !getElementType(element.type)?.Preview;

  const onDragStop: RndDragCallback = (_event, reached) => {
    const { x, y } = snappedPosition(layout, reached, layoutSettings, canvas);
    if (x !== layout.x || y !== layout.y)
      props.onUpdate(element.id, { layout: { ...layout, x, y } });
  };

  const onResizeStop: RndResizeCallback = (_event, _direction, box, _delta, position) => {
    const reached = { ...position, width: box.offsetWidth, height: box.offsetHeight };
    const resized = snappedResize(layout, reached, layoutSettings, minimum, canvas);
    props.onUpdate(element.id, { layout: { ...layout, ...resized } });
  };

  const onKeyDown = (event: ReactKeyboardEvent) => {
    if (event.target === event.currentTarget) props.onKey(event.nativeEvent, element.id);
  };

  return (
    <Rnd
      position={{ x: layout.x, y: layout.y }}
      size={{ width: layout.width, height: layout.height }}
      bounds="parent"
      enableUserSelectHack={false}
      minWidth={minimum.width}
      minHeight={minimum.height}
      dragGrid={grid}
      resizeGrid={grid}
      cancel={`.${CONTROL}`}
      onDragStart={() => props.onSelect(element.id)}
      onDragStop={onDragStop}
      onResizeStart={() => props.onSelect(element.id)}
      onResizeStop={onResizeStop}
      style={{ zIndex: stackLevel }}
      className={cn("group rounded-md", selected && "bg-blue-500/5 ring-2 ring-blue-500")}
    >
      <div
        role="button"
        tabIndex={0}
        aria-label={`Элемент «${caption}»`}
        aria-pressed={selected}
        aria-keyshortcuts="ArrowUp ArrowDown ArrowLeft ArrowRight Shift+ArrowRight Shift+ArrowDown Delete Enter"
        className={cn(
          "h-full w-full cursor-move overflow-hidden rounded-md p-1 outline-none focus-visible:ring-2 focus-visible:ring-blue-300",
          drawsNothing && "border border-dashed border-gray-400",
        )}
        onFocus={() => props.onSelect(element.id)}
        onKeyDown={onKeyDown}
      >
        <div className="pointer-events-none w-full" {...INERT}>
          <ElementPreview element={element} />
        </div>
      </div>
      <ElementControls {...props} caption={caption} />
    </Rnd>
  );
});

function ElementControls({
  element,
  selected,
  caption,
  onEdit,
  onDelete,
}: CanvasElementProps & { caption: string }) {
  return (
    <div
      className={cn(
        CONTROL,
        "absolute right-1 top-1 flex items-center gap-0.5 transition-opacity focus-within:opacity-100",
        selected ? "opacity-100" : "opacity-0 group-hover:opacity-60",
      )}
    >
      {element.targetCells?.length > 0 && (
        <span className="relative inline-flex h-5 w-5 items-center justify-center rounded bg-white/80">
          <TargetCellsBadge
            targetCells={element.targetCells}
            className="relative right-auto top-auto"
          />
        </span>
      )}
      <Button
        variant="ghost"
        size="icon"
        className="h-5 w-5 bg-white/80"
        aria-label={`Изменить «${caption}»`}
        title="Изменить"
        onClick={() => onEdit(element)}
      >
        <SquarePen className="text-blue-600" />
      </Button>
      <Button
        variant="ghost"
        size="icon"
        className="h-5 w-5 bg-white/80"
        aria-label={`Удалить «${caption}»`}
        title="Удалить"
        onClick={() => onDelete(element.id)}
      >
        <Trash2 className="text-red-600" />
      </Button>
    </div>
  );
}
