import { useEffect, useState, type RefObject } from "react";

// How far outside the window a section still counts as near: half a screen of scrolling.
const NEAR_MARGIN = "600px 0px";

function scrollingAncestor(element: Element): Element | null {
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    const { overflowY } = getComputedStyle(parent);
    if (overflowY === "auto" || overflowY === "scroll") return parent;
  }
  return null;
}

/**
 * Whether the element is in or near the window. A thousand cards with their drag and drop
 * hooks cost far more to draw than a screen needs, so sections far away draw their cards plain.
 */
export function useNearViewport(ref: RefObject<Element | null>, initiallyNear: boolean): boolean {
  const [near, setNear] = useState(initiallyNear);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof IntersectionObserver === "undefined") {
      setNear(true);
      return;
    }
    // The margin counts only around the observer's root, so the root is the box that scrolls.
    const observer = new IntersectionObserver(([entry]) => setNear(entry.isIntersecting), {
      root: scrollingAncestor(element),
      rootMargin: NEAR_MARGIN,
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return near;
}
