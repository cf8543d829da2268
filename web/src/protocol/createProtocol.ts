import { findLatestTemplateFile } from "@/api/files";
import { requestProtocol } from "@/api/protocols";
import type { InterfaceElement } from "@/elements/types";
import type { ToastOperations } from "@/ui/toast";
import { writeFormIntoWorkbook } from "./formValues";
import type { FormValues, ProtocolEngine } from "./protocolEngine";
import { protocolFileName } from "./protocolFileName";
import { changedReportCells, printAreaOf } from "./protocolRequestBody";
import { saveFile } from "./saveFile";

export interface ProtocolCreation {
  engine: ProtocolEngine | null;
  templateId: string;
  elements: InterfaceElement[];
  values: FormValues;
  toast: Pick<ToastOperations, "success" | "error">;
}

// Resolves to true when the protocol was produced and its download started.
export async function createProtocol({
  engine,
  templateId,
  elements,
  values,
  toast,
}: ProtocolCreation): Promise<boolean> {
  if (!engine) {
    toast.error("Движок ещё не инициализирован");
    return false;
  }
  try {
    // The file is looked up while the form is written; the workbook computes what is read on
    // demand, so nothing has to wait for its debounced recalculation. A failed lookup is a
    // failed creation, not a template without a file.
    const latestFile = findLatestTemplateFile(templateId);
    writeFormIntoWorkbook(engine, elements, values);
    const cells = changedReportCells(engine);
    const file = await latestFile;
    if (!file) {
      toast.error("Не найден исходный файл Excel для шаблона");
      return false;
    }
    const body = {
      cells_to_update: cells,
      file_id: file.id,
      template_id: templateId,
      print_area: printAreaOf(engine),
    };
    console.log("body", body);
    const answer = await requestProtocol(body);
    saveFile(
      answer.file,
      protocolFileName(engine.getCellValue("R", 0, 0), answer.contentDisposition),
    );
    toast.success("Протокол создан и загружен!");
    return true;
  } catch (error) {
    console.error("Ошибка при создании протокола", error);
    toast.error("Ошибка при создании протокола");
    return false;
  }
}
