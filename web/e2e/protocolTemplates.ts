// Builds, through the backend's API, the templates that the protocol and archive tests fill in:
// what the catalogue, the workbook editor and the designer would otherwise have made.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { APIRequestContext } from "@playwright/test";
import { accepted, posted, postTemplate } from "./backendRecords";

export const FIXTURES = new URL("../../../shared/fixtures/xlsx/", import.meta.url).pathname;

type Cells = Record<string, string | number | boolean>;

export interface TemplateSetup {
  name: string;
  fixture: string;
  /** Saved changes of the two sheets, laid over the file's cells. */
  sheets?: { L?: Cells; R?: Cells };
  elements?: Record<string, unknown>[];
}

export async function createTemplate(
  request: APIRequestContext,
  { name, fixture, sheets = {}, elements = [] }: TemplateSetup,
): Promise<{ id: string; fileId: string }> {
  const id = await postTemplate(request, { name });
  const upload = await accepted<{ file_id: string }>(
    request.post(`/api/files/upload?template_id=${id}`, {
      multipart: {
        file: {
          name: fixture,
          mimeType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
          buffer: readFileSync(join(FIXTURES, fixture)),
        },
      },
    }),
  );
  for (const [sheet, cells] of Object.entries(sheets)) {
    await posted(request, "/api/sheets/", { name: sheet, cells, template_id: id });
  }
  if (elements.length > 0) {
    const byId = Object.fromEntries(elements.map((element) => [element.id, element]));
    await accepted(request.patch(`/api/templates/${id}`, { data: { name, elements: byId } }));
  }
  return { id, fileId: upload.file_id };
}

let order = 0;
export function element(
  type: string,
  label: string,
  cells: string[],
  fields: Record<string, unknown> = {},
  layout = { x: 50, y: 50, width: 300, height: 80 },
): Record<string, unknown> {
  order += 1;
  return {
    id: `${type}-${order}`,
    type,
    label,
    name: label,
    placeholder: "",
    required: false,
    options: [],
    targetCells: cells.map((cell) => ({ sheet: cell.split("!")[0], cell: cell.split("!")[1] })),
    order,
    layout: { ...layout, zIndex: 1 },
    ...fields,
  };
}

export interface WorkbookReading {
  sheets: string[];
  values: Record<string, unknown>;
  formulas: Record<string, string>;
  printArea: string | null;
  merged: string[];
  orientation: string | null;
  fonts: Record<string, { bold: boolean; size: number | null; name: string | null }>;
  columnWidths: Record<string, number | null>;
}

const READER = `
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
values, formulas = {}, {}
for row in ws.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        if isinstance(cell.value, str) and cell.value.startswith("="):
            formulas[cell.coordinate] = cell.value
        else:
            values[cell.coordinate] = cell.value if not hasattr(cell.value, "isoformat") else cell.value.isoformat()
fonts = {c: {"bold": bool(ws[c].font.b), "size": ws[c].font.sz, "name": ws[c].font.name} for c in sys.argv[2:]}
print(json.dumps({
    "sheets": wb.sheetnames,
    "values": values,
    "formulas": formulas,
    "printArea": ws.print_area if isinstance(ws.print_area, str) or ws.print_area is None else ",".join(ws.print_area),
    "merged": sorted(str(r) for r in ws.merged_cells.ranges),
    "orientation": ws.page_setup.orientation,
    "fonts": fonts,
    "columnWidths": {k: ws.column_dimensions[k].width for k in "ABCDEFGHIJ"},
}, ensure_ascii=False, default=str))
`;

// Debian's python3 carries openpyxl; a python3 of one's own earlier on PATH may not.
const PYTHON = existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";

export function readWithOpenpyxl(path: string, fontCells: string[] = []): WorkbookReading {
  const folder = mkdtempSync(join(tmpdir(), "kalvor-openpyxl-"));
  try {
    const script = join(folder, "read.py");
    writeFileSync(script, READER);
    return JSON.parse(execFileSync(PYTHON, [script, path, ...fontCells], { encoding: "utf8" }));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// LibreOffice opens the file as a user's office program would, recalculates and exports the
// first sheet; a file it cannot open makes no CSV.
export function firstSheetAsCsvByLibreOffice(path: string): string {
  const folder = mkdtempSync(join(tmpdir(), "kalvor-soffice-"));
  try {
    execFileSync(
      "soffice",
      [
        `-env:UserInstallation=file://${folder}/profile`,
        "--headless",
        "--convert-to",
        "csv:Text - txt - csv (StarCalc):44,34,76",
        "--outdir",
        folder,
        path,
      ],
      { stdio: "pipe", timeout: 120_000 },
    );
    const csv = join(
      folder,
      path
        .split("/")
        .pop()!
        .replace(/\.xlsx$/, ".csv"),
    );
    return readFileSync(csv, "utf8");
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
