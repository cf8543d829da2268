import type { CellMap } from "@/engine";

/** Address to content as text; the number 0 and false read as empty. */
export type TemplateContent = ReadonlyMap<string, string>;

export function templateContentOf(cells: CellMap | undefined): TemplateContent {
  const content = new Map<string, string>();
  for (const [address, value] of Object.entries(cells ?? {})) {
    content.set(address, value === 0 || value === false ? "" : String(value));
  }
  return content;
}

function comparable(text: string): string {
  const trimmed = text.trim();
  return trimmed === "0" ? "" : trimmed;
}

/** A report cell is marked when its content differs from the template file's. */
export function isModified(templateText: string | undefined, currentText: string): boolean {
  return comparable(templateText ?? "") !== comparable(currentText);
}
