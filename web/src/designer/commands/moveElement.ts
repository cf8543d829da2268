import { CANVAS_WIDTH, layoutOf } from "../layoutGeometry";
import { selectedElement, type DesignerCommand } from "./designerCommand";

const DIRECTIONS: Record<string, { dx: number; dy: number }> = {
  ArrowLeft: { dx: -1, dy: 0 },
  ArrowRight: { dx: 1, dy: 0 },
  ArrowUp: { dx: 0, dy: -1 },
  ArrowDown: { dx: 0, dy: 1 },
};

function clamp(value: number, high: number): number {
  return Math.min(Math.max(value, 0), Math.max(0, high));
}

// One grid step per press (one pixel without snapping), never past the canvas edges.
export const moveElement: DesignerCommand = {
  name: "move",
  scope: "element",
  matches: (event) =>
    event.key in DIRECTIONS && !event.shiftKey && !event.ctrlKey && !event.metaKey,
  isEnabled: (context) => selectedElement(context) !== undefined,
  run: (context, event) => {
    const element = selectedElement(context);
    const direction = event && DIRECTIONS[event.key];
    if (!element || !direction) return;
    const { gridSize, snapToGrid } = context.layoutSettings;
    const step = snapToGrid ? gridSize : 1;
    const layout = layoutOf(element);
    const x = clamp(layout.x + direction.dx * step, CANVAS_WIDTH - layout.width);
    const y = clamp(layout.y + direction.dy * step, context.canvasHeight - layout.height);
    if (x !== layout.x || y !== layout.y)
      context.update(element.id, { layout: { ...layout, x, y } });
  },
};
