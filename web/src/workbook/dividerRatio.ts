import { MAX_DIVIDER_RATIO, MIN_DIVIDER_RATIO } from "./gridConstants";

/** The report sheet's share for a pointer at `x` over a row starting at `left`. */
export function dividerRatio(x: number, left: number, width: number): number {
  if (width <= 0) return 0.5;
  return clampRatio((x - left) / width);
}

export function clampRatio(ratio: number): number {
  return Math.min(MAX_DIVIDER_RATIO, Math.max(MIN_DIVIDER_RATIO, ratio));
}
