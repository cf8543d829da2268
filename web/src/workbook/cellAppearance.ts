import type { CSSProperties } from "react";
import { COPIED, CUT, IN_MULTI_SELECTION, SELECTED, SHEET_HAS_MULTI_SELECTION } from "./cellFlags";

export interface CellLook {
  flags: number;
  /** The highlight colour classes (background and text), when the cell is highlighted. */
  highlight: string | undefined;
  isModified: boolean;
  /** The main cell of a merged area, drawn over the whole area. */
  isMergedMain: boolean;
}

export interface CellAppearance {
  className: string;
  style: CSSProperties;
}

const MULTI_SELECTION_BACKGROUND = "rgba(59, 130, 246, 0.08)";
const COPIED_BACKGROUND = "rgba(34, 197, 94, 0.1)";
const CUT_BACKGROUND = "rgba(239, 68, 68, 0.1)";
const MERGED_MODIFIED_BACKGROUND = "#fef08a";
const PRIMARY_RING = "inset 0 0 0 2px hsl(var(--primary))";
// The highlight classes set the text colour, which the ring takes.
const HIGHLIGHT_RING = "inset 0 0 0 2px currentColor";

// A merged area keeps one background whatever else applies: highlight, then selection, then mark.
function mergedBackground({ flags, highlight, isModified }: CellLook): CellAppearance {
  if (highlight) return { className: highlight, style: {} };
  if (flags & SELECTED) return { className: "bg-accent", style: {} };
  if (isModified) return { className: "", style: { backgroundColor: MERGED_MODIFIED_BACKGROUND } };
  return { className: "bg-white", style: {} };
}

// Later rules win: highlight or modification mark, then multi-selection, then copy marks.
function cellBackground({ flags, highlight, isModified }: CellLook): CellAppearance {
  const className = highlight ?? (isModified ? "bg-yellow-200" : "");
  const style: CSSProperties = {};
  if (flags & IN_MULTI_SELECTION) style.backgroundColor = MULTI_SELECTION_BACKGROUND;
  if (flags & (COPIED | CUT)) {
    style.backgroundColor = flags & CUT ? CUT_BACKGROUND : COPIED_BACKGROUND;
  }
  return { className, style };
}

function ring({ flags, highlight }: CellLook): string | undefined {
  if (flags & SELECTED && !(flags & SHEET_HAS_MULTI_SELECTION)) return PRIMARY_RING;
  return highlight ? HIGHLIGHT_RING : undefined;
}

export function cellAppearance(look: CellLook): CellAppearance {
  const background = look.isMergedMain ? mergedBackground(look) : cellBackground(look);
  const style: CSSProperties = { ...background.style };
  const boxShadow = ring(look);
  if (boxShadow) style.boxShadow = boxShadow;
  if (look.flags & (COPIED | CUT)) style.border = "2px dashed hsl(var(--primary))";
  return { className: background.className, style };
}
