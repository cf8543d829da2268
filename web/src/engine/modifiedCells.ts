import type { WorkbookData } from "./workbook";
import { toText, type Content } from "./values";

/** Contents that mean the same to a user compare equal: 5 and "5", nothing and 0. */
function comparable(content: Content | null): string {
  if (content === undefined || content === null) return "";
  const text = toText(content).trim();
  return text === "0" ? "" : text;
}

/**
 * The cells whose content differs from the template's, with their current content; a
 * cell whose content was removed is reported with the empty text.
 */
export function modifiedCells(current: WorkbookData, template: WorkbookData): WorkbookData {
  const modified: WorkbookData = {};
  const sheetNames = new Set([...Object.keys(current), ...Object.keys(template)]);
  for (const sheet of sheetNames) {
    const now = current[sheet] ?? {};
    const before = template[sheet] ?? {};
    const addresses = new Set([...Object.keys(now), ...Object.keys(before)]);
    for (const address of addresses) {
      if (comparable(now[address]) === comparable(before[address])) continue;
      modified[sheet] ??= {};
      modified[sheet][address] = now[address] ?? "";
    }
  }
  return modified;
}
