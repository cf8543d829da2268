import type { KeyboardEvent, MouseEvent, RefObject } from "react";
import type { GridContext } from "./gridContext";
import { clampRatio, dividerRatio } from "./dividerRatio";
import { useGridSelector } from "./useGridSelector";

const KEYBOARD_STEP = 0.05;

interface PaneDividerProps {
  context: GridContext;
  /** The row that holds both panes; the ratio is measured against it. */
  row: RefObject<HTMLDivElement | null>;
}

export function PaneDivider({ context, row }: PaneDividerProps) {
  const { store } = context;
  const ratio = useGridSelector(store, (state) => state.ratio);

  const startDrag = (event: MouseEvent) => {
    event.preventDefault();
    const element = row.current;
    if (!element) return;
    const cursor = document.body.style.cursor;
    document.body.style.cursor = "col-resize";
    let frame = 0;
    const onMove = (move: globalThis.MouseEvent) => {
      const { left, width } = element.getBoundingClientRect();
      const next = dividerRatio(move.clientX, left, width);
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => store.update({ ratio: next }));
    };
    const onUp = () => {
      document.body.style.cursor = cursor;
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
    };
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const step = { ArrowLeft: -KEYBOARD_STEP, ArrowRight: KEYBOARD_STEP }[event.key];
    if (step === undefined) return;
    event.preventDefault();
    store.update({ ratio: clampRatio(store.getState().ratio + step) });
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label="Граница между листами"
      aria-valuenow={Math.round(ratio * 100)}
      aria-valuemin={20}
      aria-valuemax={80}
      tabIndex={0}
      className="group flex w-2 flex-shrink-0 cursor-col-resize items-center justify-center bg-border/60 hover:bg-primary/20 focus-visible:bg-primary/30 focus-visible:outline-none"
      onMouseDown={startDrag}
      onKeyDown={onKeyDown}
    >
      <div
        aria-hidden
        className="h-8 w-0.5 rounded bg-muted-foreground/40 group-hover:bg-primary/60"
      />
    </div>
  );
}
