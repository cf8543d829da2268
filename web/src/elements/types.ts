// Records shared by every element kind, the designer and the protocol page. An element travels to
// and from the backend unchanged, so the kind's own settings are plain fields of the same record.

export type SheetName = "L" | "R";

// `sheet` is "L" or "R"; elements converted from the older single-cell form carry "Report".
export interface TargetCell {
  sheet: string;
  cell: string;
  displayName?: string;
}

export interface CellAssignment {
  target: TargetCell;
  value: string;
}

// Placement in CSS pixels from the top-left corner of the canvas.
export interface ElementLayout {
  x: number;
  y: number;
  width: number;
  height: number;
  zIndex: number;
}

export interface ElementOption {
  value: string;
  label: string;
}

export interface ConditionMapping {
  conditionKey: string;
  conditionName: string;
  cellIndex: number;
}

export type ButtonStyle = "default" | "outline" | "ghost";

// Stored records may predate a field, so everything a kind adds and everything the dialog fills in
// later is optional; `order` and `layout` are absent on elements saved without a placement.
export interface InterfaceElement {
  id: string;
  type: string;
  label: string;
  targetCells: TargetCell[];
  name?: string;
  placeholder?: string;
  required?: boolean;
  options?: ElementOption[];
  order?: number;
  layout?: ElementLayout;
  // The older single-cell form, kept as stored after conversion.
  targetCell?: string;
  // text
  showIncrementButton?: boolean;
  addZeroWidthSpace?: boolean;
  // note
  content?: string;
  // button_group
  buttonStyle?: ButtonStyle;
  // standards
  maxItems?: number;
  selectedStandards?: string[];
  // verification_conditions
  selectedLaboratoryId?: string;
  conditionMappings?: ConditionMapping[];
  showUnits?: boolean;
  [field: string]: unknown;
}
