import { parseRange, type MergedRange } from "@/engine/addresses";
import { apiFetch, readJson, wrapFailure } from "./http";

// Address to content for one sheet, empty cells left out.
export type CellMap = Record<string, string | number | boolean>;

export interface FileRecord {
  id: string;
  name: string;
  template_id: string;
  updated_at: string;
  deleted_at?: string | null;
  [field: string]: unknown;
}

export interface FileData {
  fileId: string;
  data: CellMap;
  mergedCells: MergedRange[];
}

interface MergedCorners {
  from: string;
  to: string;
}

interface FileCells {
  cells: CellMap;
  merged?: MergedCorners[];
}

// A pair of corners that does not parse still yields an area, with every bound at 0.
export function mergedRangesOf(cells: CellMap, merged: MergedCorners[] = []): MergedRange[] {
  return merged.map(({ from, to }) => {
    const bounds = parseRange(`${from}:${to}`) ?? {
      startRow: 0,
      startCol: 0,
      endRow: 0,
      endCol: 0,
    };
    return { from, to, value: cells[from] ?? "", ...bounds };
  });
}

function fileDataOf(fileId: string, fileCells: FileCells): FileData {
  const data = fileCells.cells ?? {};
  return { fileId, data, mergedCells: mergedRangesOf(data, fileCells.merged) };
}

// No headers of our own: the browser writes the multipart boundary into Content-Type.
export function uploadTemplateFile(file: File, templateId: string): Promise<FileData> {
  return wrapFailure(
    "Ошибка при загрузке файла:",
    "Ошибка при загрузке файла на сервер",
    async () => {
      const form = new FormData();
      form.append("file", file);
      const path = `/files/upload?template_id=${encodeURIComponent(templateId)}`;
      const answer = await readJson<{ file_id: string; cells: FileCells }>(
        await apiFetch(path, { method: "POST", body: form }),
      );
      return fileDataOf(answer.file_id, answer.cells);
    },
  );
}

export function listTemplateFiles(templateId: string): Promise<FileRecord[]> {
  return wrapFailure("Ошибка при получении файлов:", "Ошибка при получении файлов", async () => {
    const { files } = await readJson<{ files: FileRecord[] }>(await apiFetch("/files/"));
    return files.filter((file) => file.template_id === templateId && !file.deleted_at);
  });
}

// Never fails: a template whose files cannot be read looks like one without a file.
/** The latest live file of a template, or null when it has none; a failed request throws. */
export async function findLatestTemplateFile(templateId: string): Promise<FileRecord | null> {
  const files = await listTemplateFiles(templateId);
  const time = (file: FileRecord) => new Date(file.updated_at).getTime();
  return [...files].sort((a, b) => time(b) - time(a))[0] ?? null;
}

export async function getLatestTemplateFile(templateId: string): Promise<FileRecord | null> {
  try {
    return await findLatestTemplateFile(templateId);
  } catch (error) {
    console.error("Ошибка при получении последнего файла:", error);
    return null;
  }
}

export function getFileData(fileId: string): Promise<FileData> {
  return wrapFailure(
    "Ошибка при получении данных файла:",
    "Ошибка при получении данных файла",
    async () => {
      const path = `/files/${encodeURIComponent(fileId)}`;
      const { file } = await readJson<{ file?: { id: string; cells?: FileCells } }>(
        await apiFetch(path),
      );
      if (!file) throw new Error("Файл не найден");
      if (!file.cells) throw new Error("Данные файла не содержат информации о ячейках");
      return fileDataOf(file.id, file.cells);
    },
  );
}
