import { useCallback, useMemo, useState, type ChangeEvent } from "react";
import type { CellMap } from "@/api/files";
import type { Template } from "@/api/templateConversion";
import { EditorHeader } from "@/app/EditorHeader";
import type { EngineHandle } from "./engineHandle";
import { SpreadsheetEditor } from "./SpreadsheetEditor";
import { useBeforeUnloadPrompt } from "./useBeforeUnloadPrompt";
import { useEngineHandleState } from "./useEngineHandleState";
import { useExcelUpload } from "./useExcelUpload";
import { useLatestFileOnOpen } from "./useLatestFileOnOpen";

interface TemplateEditorProps {
  template: Template;
  onBack: () => void;
}

const NO_CELLS: CellMap = {};

export function TemplateEditor({ template, onBack }: TemplateEditorProps) {
  const [copy, setCopy] = useState<Template>(template);
  const [excelData, setExcelData] = useState<CellMap>(template.excelData ?? NO_CELLS);
  const [excelFileName, setExcelFileName] = useState<string>();
  // The grid is made anew whenever this changes, to load the workbook from the start.
  const [dataVersion, setDataVersion] = useState(0);
  const recreateGrid = () => setDataVersion((version) => version + 1);
  const [handle, setHandle] = useState<EngineHandle | null>(null);
  const [edited, setEdited] = useState(false);
  const saveState = useEngineHandleState(handle);
  useBeforeUnloadPrompt(edited);

  useLatestFileOnOpen(template.id, Object.keys(excelData).length > 0, {
    onFileName: setExcelFileName,
    onFileData: (data) => {
      setExcelData(data.data);
      setCopy((current) => ({ ...current, mergedCells: data.mergedCells }));
      recreateGrid();
    },
  });

  const { isUploading, upload } = useExcelUpload(template.id, {
    onUploaded: (file, data) => {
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
    },
    onStored: recreateGrid,
  });

  const { manualSave } = saveState;
  // The header leaves only after a save that succeeded; a failed one keeps the page open.
  const saveBeforeLeaving = useCallback(async () => {
    if (!(await manualSave())) throw new Error("Изменения не сохранены");
  }, [manualSave]);

  // The new file makes the grid anew, so edits not yet saved are saved first; when that fails,
  // the file waits and the edits stay on screen.
  const onExcelFileChange = async (event: ChangeEvent<HTMLInputElement>) => {
    if (edited && !(await manualSave())) {
      event.target.value = "";
      window.alert("Ошибка: изменения не сохранены, файл не загружен");
      return;
    }
    await upload(event);
  };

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
          key={dataVersion}
          templateData={templateData}
          mergedCells={copy.mergedCells}
          templateId={template.id}
          onEngineReady={setHandle}
          excelFileName={excelFileName}
          isExcelLoading={isUploading}
          onExcelFileChange={(event) => void onExcelFileChange(event)}
          onEditedChange={setEdited}
        />
      </div>
    </div>
  );
}
