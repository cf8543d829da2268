import { elementMinimumSize } from "@/elements/elementMinimumSize";
import { CANVAS_WIDTH, layoutOf } from "../layoutGeometry";
import { selectedElement, type DesignerCommand } from "./designerCommand";

const GROWTH: Record<string, { dw: number; dh: number }> = {
  ArrowLeft: { dw: -1, dh: 0 },
  ArrowRight: { dw: 1, dh: 0 },
  ArrowUp: { dw: 0, dh: -1 },
  ArrowDown: { dw: 0, dh: 1 },
};

// Shift with an arrow resizes from the bottom-right corner, for those who do not use a mouse:
// one grid step per press, never below the kind's minimum nor past the canvas edges.
export const resizeElement: DesignerCommand = {
  name: "resize",
  scope: "element",
  matches: (event) => event.key in GROWTH && event.shiftKey && !event.ctrlKey && !event.metaKey,
  isEnabled: (context) => selectedElement(context) !== undefined,
  run: (context, event) => {
    const element = selectedElement(context);
    const growth = event && GROWTH[event.key];
    if (!element || !growth) return;
    const { gridSize, snapToGrid } = context.layoutSettings;
    const step = snapToGrid ? gridSize : 1;
    const layout = layoutOf(element);
    const minimum = elementMinimumSize(element.type);
    const width = Math.min(
      Math.max(layout.width + growth.dw * step, minimum.width),
      CANVAS_WIDTH - layout.x,
    );
    const height = Math.min(
      Math.max(layout.height + growth.dh * step, minimum.height),
      context.canvasHeight - layout.y,
    );
    if (width !== layout.width || height !== layout.height) {
      context.update(element.id, { layout: { ...layout, width, height } });
    }
  },
};
