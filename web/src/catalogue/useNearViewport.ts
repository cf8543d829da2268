import { useEffect, useState, type RefObject } from "react";

// How far outside the window a section still counts as near: half a screen of scrolling.
const NEAR_MARGIN = "600px 0px";

/**
 * Whether the element is in or near the window. A thousand cards with their drag and drop
 * hooks cost far more to draw than a screen needs, so sections far away draw empty frames.
 */
export function useNearViewport(ref: RefObject<Element | null>, initiallyNear: boolean): boolean {
  const [near, setNear] = useState(initiallyNear);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof IntersectionObserver === "undefined") {
      setNear(true);
      return;
    }
    const observer = new IntersectionObserver(([entry]) => setNear(entry.isIntersecting), {
      rootMargin: NEAR_MARGIN,
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return near;
}
