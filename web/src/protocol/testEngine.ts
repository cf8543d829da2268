import { SpreadsheetEngine } from "@/engine/spreadsheetEngine";
import type { WorkbookData } from "@/engine";

// A real workbook loaded as the hidden grid loads it: the file's cells are the template data,
// the saved changes are laid over them.
export function loadedEngine(file: WorkbookData, changes: WorkbookData = {}): SpreadsheetEngine {
  const engine = new SpreadsheetEngine();
  engine.start(["L", "R"]);
  engine.setTemplateData(file);
  engine.loadData(file);
  engine.loadData(changes);
  return engine;
}
