import { getElementType } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import { GRID_COLS, GRID_ROWS, parseTargetAddress, type CellPosition } from "@/engine/addresses";
import type { FormValues, ProtocolEngine } from "./protocolEngine";

export function initialFormValues(elements: InterfaceElement[]): FormValues {
  const values: FormValues = {};
  for (const element of elements) {
    const value = getElementType(element.type)?.getInitialValue?.(element);
    if (value !== undefined && value !== null && value !== "") values[element.id] = value;
  }
  console.log("Начальные значения формы:", values);
  return values;
}

export interface CellWrite {
  sheet: "L" | "R";
  row: number;
  col: number;
  value: string;
}

function isSheet(sheet: string): sheet is CellWrite["sheet"] {
  return sheet === "L" || sheet === "R";
}

function isInsideSheet({ row, col }: CellPosition): boolean {
  return row >= 0 && row < GRID_ROWS && col >= 0 && col < GRID_COLS;
}

// Target cells are typed by hand, so anything that is not a cell of the two sheets is left out
// rather than written somewhere unexpected.
export function formCellWrites(elements: InterfaceElement[], values: FormValues): CellWrite[] {
  const writes: CellWrite[] = [];
  for (const element of elements) {
    if (!(element.id in values)) continue;
    const definition = getElementType(element.type);
    if (!definition) continue;
    for (const { target, value } of definition.mapToCellValues(element, values[element.id])) {
      const position = parseTargetAddress(target.cell);
      if (!isSheet(target.sheet) || !position) continue;
      if (!isInsideSheet(position)) continue;
      writes.push({ sheet: target.sheet, row: position.row, col: position.col, value });
    }
  }
  return writes;
}

// Every value is written every time: a cell that two elements share ends with the later one's.
export function writeFormIntoWorkbook(
  engine: ProtocolEngine,
  elements: InterfaceElement[],
  values: FormValues,
): void {
  console.log("Синхронизация всех данных формы с движком:", values);
  for (const { sheet, row, col, value } of formCellWrites(elements, values)) {
    engine.setCellValueWithoutRecalc(sheet, row, col, value);
  }
  engine.debouncedRecalc();
  engine.updateRevision();
}
