import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo, useState, type ChangeEvent } from "react";
import { fileKeys } from "@/api/fileQueries";
import { uploadTemplateFile, type CellMap, type FileData } from "@/api/files";
import type { Template } from "@/api/templateConversion";
import { EditorHeader } from "@/app/EditorHeader";
import { useTemplateContext } from "@/stores/TemplateProvider";
import type { EngineHandle } from "./engineHandle";
import { SpreadsheetEditor } from "./SpreadsheetEditor";
import { useBeforeUnloadPrompt } from "./useBeforeUnloadPrompt";
import { useEngineHandleState } from "./useEngineHandleState";
import { useLatestFileOnOpen } from "./useLatestFileOnOpen";

interface TemplateEditorProps {
  template: Template;
  onBack: () => void;
}

const NO_CELLS: CellMap = {};

function useExcelUpload(template: Template, onUploaded: (file: File, data: FileData) => Template) {
  const { updateTemplate } = useTemplateContext();
  const queryClient = useQueryClient();
  const [isUploading, setIsUploading] = useState(false);
  const [uploadCount, setUploadCount] = useState(0);

  const upload = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    if (!file) return;
    setIsUploading(true);
    try {
      const data = await uploadTemplateFile(file, template.id);
      const updated = onUploaded(file, data);
      await updateTemplate({ ...updated, updatedAt: new Date() });
      await queryClient.invalidateQueries({ queryKey: fileKeys.latest(template.id) });
      setUploadCount((count) => count + 1);
    } catch (error) {
      console.error("Ошибка при загрузке Excel файла:", error);
      window.alert("Ошибка при загрузке Excel файла на сервер");
    } finally {
      setIsUploading(false);
    }
  };
  return { isUploading, uploadCount, upload };
}

export function TemplateEditor({ template, onBack }: TemplateEditorProps) {
  const [copy, setCopy] = useState<Template>(template);
  const [excelData, setExcelData] = useState<CellMap>(template.excelData ?? NO_CELLS);
  const [excelFileName, setExcelFileName] = useState<string>();
  const [openedVersion, setOpenedVersion] = useState(0);
  const [handle, setHandle] = useState<EngineHandle | null>(null);
  const [edited, setEdited] = useState(false);
  const saveState = useEngineHandleState(handle);
  useBeforeUnloadPrompt(edited);

  useLatestFileOnOpen(template.id, Object.keys(excelData).length > 0, {
    onFileName: setExcelFileName,
    onFileData: (data) => {
      setExcelData(data.data);
      setCopy((current) => ({ ...current, mergedCells: data.mergedCells }));
      setOpenedVersion((version) => version + 1);
    },
  });

  const { isUploading, uploadCount, upload } = useExcelUpload(template, (file, data) => {
    const updated: Template = {
      ...template,
      excelFile: file,
      excelData: data.data,
      mergedCells: data.mergedCells,
      updatedAt: new Date(),
    };
    setExcelData(data.data);
    setCopy(updated);
    setExcelFileName(file.name);
    return updated;
  });

  const { manualSave } = saveState;
  // The header leaves only after a save that succeeded; a failed one keeps the page open.
  const saveBeforeLeaving = useCallback(async () => {
    if (!(await manualSave())) throw new Error("Изменения не сохранены");
  }, [manualSave]);

  const templateData = useMemo(() => ({ L: excelData }), [excelData]);

  return (
    <div className="flex h-full flex-col">
      <EditorHeader
        template={copy}
        onBack={onBack}
        isSaving={isUploading || saveState.isSaving}
        hasUnsavedChanges={saveState.hasUnsavedChanges}
        onBeforeNavigate={saveBeforeLeaving}
      />
      <div className="min-h-0 flex-1">
        <SpreadsheetEditor
          key={openedVersion + uploadCount}
          templateData={templateData}
          mergedCells={copy.mergedCells}
          templateId={template.id}
          onEngineReady={setHandle}
          excelFileName={excelFileName}
          isExcelLoading={isUploading}
          onExcelFileChange={(event) => void upload(event)}
          onEditedChange={setEdited}
        />
      </div>
    </div>
  );
}
