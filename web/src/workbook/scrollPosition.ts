/** The grid's scroll offsets, for what is drawn beside its cells. */
export interface ScrollPosition {
  get: () => { top: number; left: number };
  set: (top: number, left: number) => void;
  subscribe: (listener: () => void) => () => void;
}

export function createScrollPosition(): ScrollPosition {
  let position = { top: 0, left: 0 };
  const listeners = new Set<() => void>();
  return {
    get: () => position,
    set: (top, left) => {
      if (top === position.top && left === position.left) return;
      position = { top, left };
      listeners.forEach((listener) => listener());
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
