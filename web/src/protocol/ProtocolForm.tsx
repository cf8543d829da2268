import { useQueryClient } from "@tanstack/react-query";
import { memo, useCallback, useEffect, useMemo, useState } from "react";
import { useStandards } from "@/api/standardQueries";
import type { Standard } from "@/api/standards";
import type { Template } from "@/api/templateConversion";
import { useLeaveGuard } from "@/app/useLeaveGuard";
import { MissingElementRender } from "@/elements/MissingElementNotice";
import { getElementType } from "@/elements/registry";
import type { InterfaceElement } from "@/elements/types";
import type { MergedRange, WorkbookData } from "@/engine";
import { Button } from "@/ui/button";
import { useToast } from "@/ui/toast";
import { SpreadsheetEditor } from "@/workbook";
import { protocolKeys } from "./archive/protocolArchiveQueries";
import { CANVAS_WIDTH, canvasHeight, elementBoxStyle } from "./canvasLayout";
import { createProtocol } from "./createProtocol";
import { ExpiredStandardsDialog } from "./ExpiredStandardsDialog";
import { expiredChosenStandards } from "./expiredStandards";
import { initialFormValues, writeFormIntoWorkbook } from "./formValues";
import type { FormValues, ProtocolEngine } from "./protocolEngine";
import { ProtocolHeader } from "./ProtocolHeader";

export interface ProtocolSaveRecord {
  templateId: string;
  formData: FormValues;
  createdAt: Date;
}

interface ProtocolFormProps {
  template: Template;
  onSave: (record: ProtocolSaveRecord) => void;
  onBack: () => void;
}

interface FormState {
  initialised: boolean;
  values: FormValues;
}

const NOT_INITIALISED: FormState = { initialised: false, values: {} };
// Its props stay the same while the form is filled, so typing does not redraw the workbook's grid.
const HiddenWorkbook = memo(SpreadsheetEditor);
const NO_MERGED: MergedRange[] = [];
const NO_STANDARDS: Standard[] = [];

export function ProtocolForm({ template, onSave, onBack }: ProtocolFormProps) {
  const toast = useToast();
  const client = useQueryClient();
  const standards = useStandards();
  const [form, setForm] = useState<FormState>(NOT_INITIALISED);
  const [engine, setEngine] = useState<ProtocolEngine | null>(null);
  const [isSaving, setIsSaving] = useState(false);
  const [expired, setExpired] = useState<Standard[]>([]);
  const { safeNavigate, isNavigating } = useLeaveGuard({ isSaving });
  const { elements } = template;

  // The kinds' starting values are taken once, as soon as the template has elements.
  if (!form.initialised && elements.length > 0) {
    setForm({ initialised: true, values: initialFormValues(elements) });
  }

  useEffect(() => {
    if (!form.initialised || !engine || Object.keys(form.values).length === 0) return;
    writeFormIntoWorkbook(engine, elements, form.values);
  }, [form, elements, engine]);

  const setValue = useCallback((id: string, value: unknown) => {
    setForm((current) => ({ ...current, values: { ...current.values, [id]: value } }));
  }, []);

  const templateData = useMemo<WorkbookData>(() => {
    const data: WorkbookData = {};
    if (template.excelData) data.L = template.excelData;
    return data;
  }, [template.excelData]);

  const save = async () => {
    setExpired([]);
    onSave({ templateId: template.id, formData: form.values, createdAt: new Date() });
    setIsSaving(true);
    try {
      const created = await createProtocol({
        engine,
        templateId: template.id,
        elements,
        values: form.values,
        toast,
      });
      if (created) void client.invalidateQueries({ queryKey: protocolKeys.all });
    } finally {
      setIsSaving(false);
    }
  };

  // A save pressed before the standards list has come waits for it, so the question is not skipped.
  const requestSave = async () => {
    const list =
      standards.data ?? (standards.isPending ? (await standards.refetch()).data : undefined);
    const found = expiredChosenStandards(form.values, list ?? NO_STANDARDS);
    if (found.length > 0) setExpired(found);
    else void save();
  };

  return (
    <div className="flex h-full flex-col">
      <ProtocolHeader
        templateName={template.name}
        isSaving={isSaving}
        isNavigating={isNavigating}
        onBack={onBack}
        onSave={() => void requestSave()}
        onOpenTemplateEditor={() => void safeNavigate(`/templates/${template.id}/edit`)}
        onOpenInterfaceEditor={() => void safeNavigate(`/templates/${template.id}/elements`)}
      />
      <div className="flex-1 overflow-auto">
        <div
          className="relative mx-auto my-2"
          style={{ width: CANVAS_WIDTH, height: canvasHeight(elements) }}
        >
          {elements.length === 0 ? (
            <NoInterface onConfigure={() => void safeNavigate(`/templates/${template.id}/edit`)} />
          ) : (
            elements.map((element) => (
              <FormElement
                key={element.id}
                element={element}
                value={form.values[element.id]}
                onValueChange={setValue}
              />
            ))
          )}
        </div>
      </div>
      <HiddenWorkbook
        hidden
        templateData={templateData}
        mergedCells={template.mergedCells ?? NO_MERGED}
        templateId={template.id}
        onEngineReady={setEngine}
      />
      <ExpiredStandardsDialog
        standards={expired}
        onCancel={() => setExpired([])}
        onConfirm={() => void save()}
      />
    </div>
  );
}

interface FormElementProps {
  element: InterfaceElement;
  value: unknown;
  onValueChange: (id: string, value: unknown) => void;
}

// Memoised with a stable change action, so that one field's typing redraws only that field.
const FormElement = memo(function FormElement({ element, value, onValueChange }: FormElementProps) {
  const { id } = element;
  const onChange = useCallback((next: unknown) => onValueChange(id, next), [onValueChange, id]);
  const definition = getElementType(element.type);
  return (
    <div style={elementBoxStyle(element.layout)}>
      {definition ? (
        <definition.Render config={element} value={value} onChange={onChange} />
      ) : (
        <MissingElementRender type={element.type} />
      )}
    </div>
  );
});

function NoInterface({ onConfigure }: { onConfigure: () => void }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 text-center">
      <h2 className="text-lg font-semibold">Нет интерфейса</h2>
      <p className="text-sm text-muted-foreground">
        В этом шаблоне пока не созданы элементы интерфейса
      </p>
      <Button variant="outline" onClick={onConfigure}>
        Настроить шаблон
      </Button>
    </div>
  );
}
