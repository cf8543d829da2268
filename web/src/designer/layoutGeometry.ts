import type { LayoutSettings } from "@/api/templateConversion";
import type { ElementLayout, InterfaceElement } from "@/elements/types";

export const CANVAS_WIDTH = 1200;
const MIN_CANVAS_HEIGHT = 800;
const SPACE_BELOW_LOWEST = 200;

export const FALLBACK_LAYOUT: ElementLayout = { x: 50, y: 50, width: 300, height: 80, zIndex: 1 };

export interface Size {
  width: number;
  height: number;
}

export interface Box extends Size {
  x: number;
  y: number;
}

export function layoutOf(element: InterfaceElement): ElementLayout {
  return element.layout ?? FALLBACK_LAYOUT;
}

// Room below the lowest element, so that there is always space to drag one further down.
export function canvasHeight(elements: InterfaceElement[]): number {
  if (elements.length === 0) return MIN_CANVAS_HEIGHT;
  const lowest = Math.max(
    ...elements.map(({ layout }) => (layout?.y ?? 0) + (layout?.height ?? 0)),
  );
  return Math.max(MIN_CANVAS_HEIGHT, lowest + SPACE_BELOW_LOWEST);
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), Math.max(low, high));
}

function stepsFrom(start: number, reached: number, step: number): number {
  return start + Math.round((reached - start) / step) * step;
}

// A drag moves in whole grid steps from where it began, so an element off the grid stays off it
// by the same amount; the canvas edges win over the grid.
export function snappedPosition(
  start: Box,
  reached: { x: number; y: number },
  settings: LayoutSettings,
  canvas: Size,
): { x: number; y: number } {
  const step = settings.snapToGrid ? settings.gridSize : 1;
  return {
    x: clamp(stepsFrom(start.x, reached.x, step), 0, canvas.width - start.width),
    y: clamp(stepsFrom(start.y, reached.y, step), 0, canvas.height - start.height),
  };
}

function snappedLength(length: number, settings: LayoutSettings, minimum: number): number {
  const step = settings.snapToGrid ? settings.gridSize : 1;
  const snapped = Math.round(Math.round(length / step) * step);
  return Math.max(snapped, minimum);
}

// Resizing from the left or top edge keeps the opposite edge where it was.
export function snappedResize(
  start: Box,
  reached: Box,
  settings: LayoutSettings,
  minimum: Size,
  canvas: Size,
): Box {
  const fromLeft = reached.x !== start.x;
  const fromTop = reached.y !== start.y;
  const right = start.x + start.width;
  const bottom = start.y + start.height;
  const maxWidth = fromLeft ? right : canvas.width - start.x;
  const maxHeight = fromTop ? bottom : canvas.height - start.y;
  const width = Math.min(snappedLength(reached.width, settings, minimum.width), maxWidth);
  const height = Math.min(snappedLength(reached.height, settings, minimum.height), maxHeight);
  return {
    x: fromLeft ? right - width : start.x,
    y: fromTop ? bottom - height : start.y,
    width,
    height,
  };
}
