import { useQueryClient } from "@tanstack/react-query";
import { useState, type ChangeEvent } from "react";
import { fileKeys } from "@/api/fileQueries";
import { uploadTemplateFile, type FileData } from "@/api/files";
import type { Template } from "@/api/templateConversion";
import { useTemplateContext } from "@/stores/TemplateProvider";

interface UploadSteps {
  /** The file's data has arrived: answers the template record to store. */
  onUploaded: (file: File, data: FileData) => Template;
  /** The record is stored and the latest-file query is stale: the grid may load the new file. */
  onStored: () => void;
}

/** Uploads a chosen Excel file for the template; a failure leaves an alert (a toast). */
export function useExcelUpload(templateId: string, { onUploaded, onStored }: UploadSteps) {
  const { updateTemplate } = useTemplateContext();
  const queryClient = useQueryClient();
  const [isUploading, setIsUploading] = useState(false);

  const upload = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    if (!file) return;
    setIsUploading(true);
    try {
      const updated = onUploaded(file, await uploadTemplateFile(file, templateId));
      await updateTemplate({ ...updated, updatedAt: new Date() });
      await queryClient.invalidateQueries({ queryKey: fileKeys.latest(templateId) });
      onStored();
    } catch (error) {
      console.error("Ошибка при загрузке Excel файла:", error);
      window.alert("Ошибка при загрузке Excel файла на сервер");
    } finally {
      setIsUploading(false);
    }
  };
  return { isUploading, upload };
}
