import type { ConditionMapping, TargetCell } from "../types";

export function cellAddress(cell: TargetCell): string {
  return `${cell.sheet}:${cell.cell}`;
}

// The addresses a row may choose: every target cell once, in order, except those that other
// rows already use.
export function cellChoices(
  cells: TargetCell[],
  mappings: ConditionMapping[],
  key: string,
): string[] {
  const taken = new Set(
    mappings
      .filter((mapping) => mapping.conditionKey !== key)
      .flatMap((mapping) =>
        cells[mapping.cellIndex] ? [cellAddress(cells[mapping.cellIndex])] : [],
      ),
  );
  return [...new Set(cells.map(cellAddress))].filter((address) => !taken.has(address));
}

export function mappedAddress(
  cells: TargetCell[],
  mappings: ConditionMapping[],
  key: string,
): string | undefined {
  const mapping = mappings.find((candidate) => candidate.conditionKey === key);
  const cell = mapping ? cells[mapping.cellIndex] : undefined;
  return cell ? cellAddress(cell) : undefined;
}

// The row's mapping moves to the end of the list, so the list keeps the order rows were set in.
export function withMapping(
  cells: TargetCell[],
  mappings: ConditionMapping[],
  row: { key: string; name: string },
  address: string | undefined,
): ConditionMapping[] {
  const others = mappings.filter((mapping) => mapping.conditionKey !== row.key);
  const cellIndex = address ? cells.findIndex((cell) => cellAddress(cell) === address) : -1;
  if (cellIndex < 0) return others;
  return [...others, { conditionKey: row.key, conditionName: row.name, cellIndex }];
}
