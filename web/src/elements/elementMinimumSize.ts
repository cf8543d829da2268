// The designer never resizes an element below the size its kind needs to stay readable. Some
// entries name kinds that no definition registers; they apply to stored elements of such kinds.
const MINIMUM_SIZES: Record<string, ElementSize> = {
  text: { width: 120, height: 80 },
  select: { width: 140, height: 40 },
  button_group: { width: 180, height: 80 },
  standards: { width: 200, height: 50 },
  textarea: { width: 160, height: 80 },
  number: { width: 120, height: 40 },
  date: { width: 140, height: 40 },
  radio: { width: 160, height: 80 },
  checkbox: { width: 140, height: 40 },
  calibration_conditions: { width: 350, height: 50 },
};

const ANY_OTHER_KIND: ElementSize = { width: 120, height: 32 };

export interface ElementSize {
  width: number;
  height: number;
}

export function elementMinimumSize(type: string): ElementSize {
  return Object.hasOwn(MINIMUM_SIZES, type) ? MINIMUM_SIZES[type] : ANY_OTHER_KIND;
}
