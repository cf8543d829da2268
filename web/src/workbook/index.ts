export type { EngineHandle, EngineSaveState } from "./engineHandle";
export { SpreadsheetEditor } from "./SpreadsheetEditor";
export type { SpreadsheetEditorProps } from "./SpreadsheetEditor";
export { useEngineHandleState } from "./useEngineHandleState";
