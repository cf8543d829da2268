import { useCallback, useRef, useState } from "react";
import type { AttributeValueEntry } from "@/api/attributes";
import { templateWithAttributesFromWire, type Template } from "@/api/templateConversion";
import { apiGetTemplateWithAttributes, TemplateVersionConflict } from "@/api/templates";
import { useTemplateContext } from "@/stores/TemplateProvider";
import { useToast } from "@/ui/toast";
import { nextOrderInGroup } from "./nextOrderInGroup";
import { useLatest } from "./useLatest";

export interface CreateDialogState {
  open: boolean;
  name: string;
  attributeValues: AttributeValueEntry[];
  groupId: string | null;
}

export interface CopyDialogState {
  open: boolean;
  sourceId: string | null;
  name: string;
  description: string;
  attributeValues: AttributeValueEntry[];
  groupId: string | null;
  copyFirstSheetEmpty: boolean;
  /** The source's stored attribute values have not arrived yet. */
  readingValues: boolean;
  /** They could not be read: an empty list then means "unknown", not "none". */
  valuesUnread: boolean;
}

export interface EditDialogState {
  open: boolean;
  templateId: string | null;
  name: string;
  description: string;
  attributeValues: AttributeValueEntry[];
  /** The template's stored attribute values have not arrived yet. */
  readingValues: boolean;
  /** They could not be read: an empty list then means "unknown", not "none". */
  valuesUnread: boolean;
}

const CREATE_CLOSED: CreateDialogState = {
  open: false,
  name: "",
  attributeValues: [],
  groupId: null,
};
const COPY_CLOSED: CopyDialogState = {
  open: false,
  sourceId: null,
  name: "",
  description: "",
  attributeValues: [],
  groupId: null,
  copyFirstSheetEmpty: false,
  readingValues: false,
  valuesUnread: false,
};
const EDIT_CLOSED: EditDialogState = {
  open: false,
  templateId: null,
  name: "",
  description: "",
  attributeValues: [],
  readingValues: false,
  valuesUnread: false,
};

async function storedAttributeValues(templateId: string): Promise<AttributeValueEntry[] | null> {
  try {
    const { template } = await apiGetTemplateWithAttributes(templateId);
    if (!template) throw new Error(`Шаблон ${templateId} не найден`);
    return (templateWithAttributesFromWire(template).attributes ?? []).map((value) => ({
      attributeId: value.attribute_id,
      value: value.value,
    }));
  } catch (error) {
    console.error("Ошибка при загрузке атрибутов шаблона:", error);
    return null;
  }
}

interface ReadValues {
  attributeValues: AttributeValueEntry[];
  readingValues: false;
  valuesUnread: boolean;
}

function readValues(values: AttributeValueEntry[] | null): ReadValues {
  return { attributeValues: values ?? [], readingValues: false, valuesUnread: values === null };
}

/**
 * The values a copy or edit sends: none, so that the stored ones stay, when they could not be
 * read and nothing was entered instead — an empty list would erase them.
 */
function valuesToSend(state: {
  attributeValues: AttributeValueEntry[];
  valuesUnread: boolean;
}): AttributeValueEntry[] | undefined {
  return state.valuesUnread && state.attributeValues.length === 0
    ? undefined
    : state.attributeValues;
}

/**
 * The create, copy and edit dialogs' fields and what their submits do. `working` is the list
 * with pending order changes, from which a new template takes its place at its group's end.
 */
export function useTemplateDialogs(working: readonly Template[]) {
  const { templates, addTemplate, copyTemplate, updateTemplate, refetchTemplates } =
    useTemplateContext();
  const toast = useToast();
  // The dialog stays open with everything typed, and says why the submit did not go through.
  const reportFailure = (consolePrefix: string, error: unknown) => {
    console.error(consolePrefix, error);
    toast.error(error instanceof Error ? error.message : String(error));
  };
  const [create, setCreate] = useState(CREATE_CLOSED);
  const [copy, setCopy] = useState(COPY_CLOSED);
  const [edit, setEdit] = useState(EDIT_CLOSED);
  // Only the answer for the latest opening may fill a dialog.
  const latestRead = useRef(0);
  const templatesRef = useLatest(templates);

  const readValuesInto = useCallback((templateId: string, fill: (values: ReadValues) => void) => {
    const read = ++latestRead.current;
    void storedAttributeValues(templateId).then((values) => {
      if (read === latestRead.current) fill(readValues(values));
    });
  }, []);

  const openCreate = useCallback((groupId: string | null) => {
    setCreate((current) => ({ ...current, open: true, groupId }));
  }, []);

  const openCopy = useCallback(
    (templateId: string) => {
      const source = templatesRef.current.find((template) => template.id === templateId);
      if (!source) return;
      setCopy({
        open: true,
        sourceId: source.id,
        name: `${source.name} (копия)`,
        description: source.description ?? "",
        attributeValues: [],
        groupId: source.group_id || null,
        copyFirstSheetEmpty: false,
        readingValues: true,
        valuesUnread: false,
      });
      readValuesInto(source.id, (values) => setCopy((current) => ({ ...current, ...values })));
    },
    [readValuesInto, templatesRef],
  );

  const openEdit = useCallback(
    (templateId: string) => {
      const stored = templatesRef.current.find((template) => template.id === templateId);
      if (!stored) return;
      setEdit({
        open: true,
        templateId: stored.id,
        name: stored.name,
        description: stored.description ?? "",
        attributeValues: [],
        readingValues: true,
        valuesUnread: false,
      });
      readValuesInto(stored.id, (values) => setEdit((current) => ({ ...current, ...values })));
    },
    [readValuesInto, templatesRef],
  );

  const submitCreate = async () => {
    if (create.name.trim() === "") return;
    const order = nextOrderInGroup(working, create.groupId);
    console.log("Creating new template with order:", {
      selectedGroupId: create.groupId,
      newOrder: order,
    });
    const template: Template = {
      id: "",
      name: create.name,
      elements: [],
      description: "",
      mergedCells: [],
      layoutSettings: { gridSize: 20, showGrid: true, snapToGrid: true },
      group_id: create.groupId,
      order,
      createdAt: new Date(),
      updatedAt: new Date(),
    };
    try {
      await addTemplate(
        template,
        create.attributeValues.length > 0 ? create.attributeValues : undefined,
      );
      setCreate(CREATE_CLOSED);
    } catch (error) {
      reportFailure("Ошибка при создании шаблона:", error);
    }
  };

  const submitCopy = async () => {
    if (copy.sourceId === null || copy.name.trim() === "" || copy.readingValues) return;
    try {
      await copyTemplate(
        copy.sourceId,
        copy.name,
        copy.description,
        valuesToSend(copy),
        copy.groupId,
        copy.copyFirstSheetEmpty,
      );
      setCopy(COPY_CLOSED);
    } catch (error) {
      reportFailure("Ошибка при копировании шаблона:", error);
    }
  };

  const submitEdit = async () => {
    // Sent before the stored values arrive, an edit would replace them with none.
    if (edit.name.trim() === "" || edit.readingValues) return;
    const stored = templates.find((template) => template.id === edit.templateId);
    if (!stored) return;
    // The dialog sends the whole template, elements included: checked against the version it
    // was read at, it cannot undo an interface editor's save made meanwhile.
    try {
      await updateTemplate(
        { ...stored, name: edit.name, description: edit.description, updatedAt: new Date() },
        valuesToSend(edit),
        { expectedVersion: stored.version },
      );
      setEdit(EDIT_CLOSED);
    } catch (error) {
      reportFailure("Ошибка при редактировании шаблона:", error);
      if (error instanceof TemplateVersionConflict) void refetchTemplates();
    }
  };

  return {
    create,
    setCreate,
    copy,
    setCopy,
    edit,
    setEdit,
    openCreate,
    openCopy,
    openEdit,
    submitCreate,
    submitCopy,
    submitEdit,
  };
}

export type TemplateDialogsState = ReturnType<typeof useTemplateDialogs>;
