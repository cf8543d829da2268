import type { ProtocolRequest } from "@/api/protocols";
import { parseCellAddress } from "@/engine";
import type { ProtocolEngine } from "./protocolEngine";

type CellValue = ProtocolRequest["cells_to_update"][string];

// Every report cell whose content differs from the template's file, with its computed value. A
// removed content is reported as the empty text and has no value: the backend is told null, so
// that it empties the cell instead of writing an empty text into it.
export function changedReportCells(engine: ProtocolEngine): ProtocolRequest["cells_to_update"] {
  const cells: ProtocolRequest["cells_to_update"] = {};
  for (const [address, content] of Object.entries(engine.getAllModifiedCells().L ?? {})) {
    const position = parseCellAddress(address);
    if (!position) continue;
    const value = engine.getCellValue("L", position.row, position.col);
    cells[address] = content === "" || value === undefined ? null : (value as CellValue);
  }
  return cells;
}

// R!A2 holds the print area; an empty, zero or false value means none.
export function printAreaOf(engine: ProtocolEngine): ProtocolRequest["print_area"] {
  const value = engine.getCellValue("R", 1, 0);
  return value ? (value as ProtocolRequest["print_area"]) : "";
}
