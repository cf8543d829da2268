import type { CSSProperties } from "react";
import type { ElementLayout, InterfaceElement } from "@/elements/types";

export const CANVAS_WIDTH = 1200;

const FALLBACK_LAYOUT = { x: 50, y: 50, width: 300, height: 80 };

// Room below the lowest element, so that a field that grows (a chosen list) is not cut off.
export function canvasHeight(elements: InterfaceElement[]): number {
  if (elements.length === 0) return 150;
  const bottom = Math.max(
    0,
    ...elements.map(({ layout }) => (layout?.y ?? 0) + (layout?.height ?? 0)),
  );
  return elements.length <= 2 ? Math.max(200, bottom + 30) : Math.max(300, bottom + 80);
}

export function elementBoxStyle(layout: ElementLayout | undefined): CSSProperties {
  const { x, y, width, height } = layout ?? FALLBACK_LAYOUT;
  return {
    position: "absolute",
    left: x,
    top: y,
    width,
    minHeight: height,
    zIndex: layout?.zIndex || 1,
  };
}
