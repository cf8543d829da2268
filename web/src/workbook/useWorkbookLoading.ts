import { useEffect, useRef, useState } from "react";
import { useFileData, useLatestTemplateFile } from "@/api/fileQueries";
import type { SavedSheet } from "@/api/sheets";
import type { WorkbookData } from "@/engine";
import { hasCells, overlaySavedCells, savedCellsByLetter } from "./savedSheetsOverlay";

interface LoadingInput {
  templateId: string | undefined;
  templateData: WorkbookData;
  setTemplateData: (data: WorkbookData) => void;
  loadData: (data: WorkbookData) => void;
  loadSheets: () => Promise<Record<string, SavedSheet>>;
}

export interface WorkbookLoading {
  isLoaded: boolean;
  /** What modification marks and saving compare against: the file's cells, else `templateData`. */
  baseData: WorkbookData;
}

const NO_DATA: WorkbookData = {};

function baseDataOf(fileCells: WorkbookData[string] | undefined, templateData: WorkbookData) {
  if (fileCells && Object.keys(fileCells).length > 0) return { L: fileCells };
  return hasCells(templateData) ? templateData : NO_DATA;
}

// Loads once per grid: the latest file's cells (else the given template data) with the saved
// sheets written over them. The saved sheets are fetched again so that the grid never starts
// from a list cached before the last save.
export function useWorkbookLoading({
  templateId,
  templateData,
  setTemplateData,
  loadData,
  loadSheets,
}: LoadingInput): WorkbookLoading {
  const latestFile = useLatestTemplateFile(templateId);
  const fileData = useFileData(latestFile.data?.id);
  const [state, setState] = useState<WorkbookLoading>({ isLoaded: false, baseData: NO_DATA });
  const started = useRef(false);
  const ready = Boolean(templateId) && !latestFile.isLoading && !fileData.isLoading;
  const fileCells = fileData.data?.data;

  useEffect(() => {
    if (!ready || started.current) return;
    started.current = true;
    const base = baseDataOf(fileCells, templateData);
    if (base !== NO_DATA) setTemplateData(base);
    // Not cancelled when the effect is cleaned up: a remounted grid (strict mode) keeps this run.
    const finish = () => setState({ isLoaded: true, baseData: base });
    loadSheets()
      .then((sheets) => {
        const saved = savedCellsByLetter(sheets);
        if (hasCells(saved)) loadData(overlaySavedCells(base, saved));
        else if (base !== NO_DATA) loadData(base);
      })
      .catch((error: unknown) => {
        console.error("❌ Ошибка при загрузке пользовательских изменений:", error);
        if (base !== NO_DATA) loadData(base);
      })
      .finally(finish);
  }, [ready, fileCells, templateData, setTemplateData, loadData, loadSheets]);

  return state;
}
