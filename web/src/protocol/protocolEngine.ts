import type { SpreadsheetEngineApi } from "@/engine";

// The part of the hidden grid's handle that the protocol page drives.
export type ProtocolEngine = Pick<
  SpreadsheetEngineApi,
  | "setCellValueWithoutRecalc"
  | "debouncedRecalc"
  | "updateRevision"
  | "getAllModifiedCells"
  | "getCellValue"
>;

// Element id to the value its live field reported; an element without an entry has no value.
export type FormValues = Record<string, unknown>;
