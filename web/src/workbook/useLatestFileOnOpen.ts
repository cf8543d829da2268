import { useEffect } from "react";
import { getFileData, getLatestTemplateFile, type FileData } from "@/api/files";

interface OpeningHandlers {
  onFileName: (name: string) => void;
  /** Called with the latest file's data when it has cells and the page has none yet. */
  onFileData: (data: FileData) => void;
}

// Reads the template's latest file once when the page opens; answers after closing are dropped.
export function useLatestFileOnOpen(
  templateId: string,
  hasExcelData: boolean,
  { onFileName, onFileData }: OpeningHandlers,
): void {
  useEffect(() => {
    let closed = false;
    const open = async () => {
      const latest = await getLatestTemplateFile(templateId);
      if (!latest || closed) return;
      onFileName(latest.name);
      if (hasExcelData || !latest.id) return;
      const data = await getFileData(latest.id);
      if (!closed && Object.keys(data.data).length > 0) onFileData(data);
    };
    open().catch((error: unknown) => {
      console.error("Ошибка при загрузке последнего файла шаблона:", error);
    });
    return () => {
      closed = true;
    };
    // Once per page: later uploads bring their own data.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [templateId]);
}
