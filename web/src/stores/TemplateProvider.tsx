import {
  useIsMutating,
  useMutation,
  useQuery,
  useQueryClient,
  type QueryClient,
} from "@tanstack/react-query";
import { createContext, useContext, useMemo, type ReactNode } from "react";
import { attributeValuesToWire, type AttributeValueEntry } from "@/api/attributes";
import { templateFromWire, templateToWire, type Template } from "@/api/templateConversion";
import {
  apiCopyTemplate,
  apiCreateTemplate,
  apiDeleteTemplate,
  apiGetTemplate,
  apiPatchTemplate,
  writtenVersion,
  type TemplateWriteBody,
} from "@/api/templates";
import { loadTemplateList } from "./loadTemplateList";

const TEMPLATES_KEY = ["templates"] as const;

interface CopyTemplateArgs {
  sourceId: string;
  newName: string;
  newDescription?: string | null;
  attributeValues?: AttributeValueEntry[];
  groupId: string | null;
  copyFirstSheetEmpty: boolean;
}

export interface TemplateUpdateOptions {
  /** Refuse the write (with `TemplateVersionConflict`) unless the stored version is this one. */
  expectedVersion?: string;
}

export interface TemplateContextValue {
  templates: Template[];
  isLoading: boolean;
  error: Error | null;
  loadError: Error | null;
  refetchTemplates: () => Promise<unknown>;
  addTemplate: (template: Template, attributeValues?: AttributeValueEntry[]) => Promise<Template>;
  updateTemplate: (
    template: Template,
    attributeValues?: AttributeValueEntry[],
    options?: TemplateUpdateOptions,
  ) => Promise<Template>;
  deleteTemplate: (id: string) => Promise<string>;
  copyTemplate: (
    sourceId: string,
    newName: string,
    newDescription: string | null | undefined,
    attributeValues: AttributeValueEntry[] | undefined,
    groupId: string | null,
    copyFirstSheetEmpty: boolean,
  ) => Promise<Template>;
  updateTemplateOrder: (id: string, newOrder: number) => Promise<void>;
  moveTemplateToGroup: (id: string, groupId: string | null) => Promise<void>;
}

const TemplateContext = createContext<TemplateContextValue | null>(null);

const EMPTY: Template[] = [];

function cachedTemplate(client: QueryClient, id: string): Template {
  const template = client.getQueryData<Template[]>(TEMPLATES_KEY)?.find((t) => t.id === id);
  if (!template) throw new Error("Template not found");
  return template;
}

async function readTemplateBack(id: string, missingMessage: string): Promise<Template> {
  const { template } = await apiGetTemplate(id);
  if (!template) throw new Error(missingMessage);
  return templateFromWire(template);
}

async function createTemplate(args: {
  template: Template;
  attributeValues?: AttributeValueEntry[];
}): Promise<Template> {
  const body: TemplateWriteBody = templateToWire(args.template);
  if (args.attributeValues && args.attributeValues.length > 0) {
    body.attributes = attributeValuesToWire(args.attributeValues);
  }
  const { id } = await apiCreateTemplate(body);
  return readTemplateBack(id, "Template not found");
}

// The written template carries the version the write produced, so that the next checked write
// from the same copy, here or on another page of this visit, is not refused as stale.
async function patchWholeTemplate(args: {
  template: Template;
  attributeValues?: AttributeValueEntry[];
  options?: TemplateUpdateOptions;
}): Promise<Template> {
  const body: TemplateWriteBody = templateToWire(args.template);
  if (args.attributeValues) body.attributes = attributeValuesToWire(args.attributeValues);
  const answer = await apiPatchTemplate(args.template.id, body, {
    ifMatch: args.options?.expectedVersion,
  });
  const version = writtenVersion(answer);
  return version === undefined ? args.template : { ...args.template, version };
}

async function deleteTemplateById(id: string): Promise<string> {
  const { success } = await apiDeleteTemplate(id);
  if (success !== true) throw new Error("Не удалось удалить шаблон");
  return id;
}

async function copyTemplateFrom(args: CopyTemplateArgs): Promise<Template> {
  const { new_template_id } = await apiCopyTemplate({
    template_id: args.sourceId,
    new_name: args.newName,
    new_description: args.newDescription || null,
    new_attributes: args.attributeValues ? attributeValuesToWire(args.attributeValues) : null,
    group_id: args.groupId,
    copy_first_sheet_empty: args.copyFirstSheetEmpty,
  });
  return readTemplateBack(new_template_id, "Copied template not found");
}

async function sendOrder(client: QueryClient, args: { id: string; newOrder: number }) {
  const template = cachedTemplate(client, args.id);
  console.log("🔄 Updating template order:", {
    templateId: args.id,
    newOrder: args.newOrder,
    template: { id: template.id, name: template.name, currentOrder: template.order },
  });
  const body = { name: template.name, order: args.newOrder };
  console.log("📤 Sending to API:", body);
  try {
    console.log("Order update successful:", await apiPatchTemplate(args.id, body));
  } catch (error) {
    console.error("Order update failed:", error);
    throw error;
  }
}

// The text "ungroup" is how the backend is told to take a template out of every group.
async function sendGroup(client: QueryClient, args: { id: string; groupId: string | null }) {
  const template = cachedTemplate(client, args.id);
  console.log("Moving template to group:", {
    templateId: args.id,
    groupId: args.groupId,
    template,
  });
  const body = { name: template.name, group_id: args.groupId ?? "ungroup" };
  try {
    console.log("Group move successful:", await apiPatchTemplate(args.id, body));
  } catch (error) {
    console.error("Group move failed:", error);
    throw error;
  }
}

function replaceCached(client: QueryClient, template: Template): void {
  client.setQueryData<Template[]>(TEMPLATES_KEY, (list) =>
    list ? list.map((t) => (t.id === template.id ? template : t)) : [],
  );
}

function removeCached(client: QueryClient, id: string): void {
  client.setQueryData<Template[]>(TEMPLATES_KEY, (list) => list?.filter((t) => t.id !== id));
}

// Each operation's mutation key lives under the list's key, so one count covers them all.
function operationKey(name: string) {
  return [...TEMPLATES_KEY, name];
}

function useTemplateOperations(client: QueryClient) {
  // Returned to the mutation, so an operation resolves only once the reloaded list holds its
  // result and a page can find a new template there at once.
  const reload = () => client.invalidateQueries({ queryKey: TEMPLATES_KEY });
  const add = useMutation({
    mutationKey: operationKey("add"),
    mutationFn: createTemplate,
    onSuccess: reload,
  });
  const update = useMutation({
    mutationKey: operationKey("update"),
    mutationFn: patchWholeTemplate,
    onSuccess: (template) => replaceCached(client, template),
  });
  const remove = useMutation({
    mutationKey: operationKey("delete"),
    mutationFn: deleteTemplateById,
    onSuccess: (id) => removeCached(client, id),
  });
  const copy = useMutation({
    mutationKey: operationKey("copy"),
    mutationFn: copyTemplateFrom,
    onSuccess: reload,
  });
  const order = useMutation({
    mutationKey: operationKey("order"),
    mutationFn: (args: { id: string; newOrder: number }) => sendOrder(client, args),
    onSuccess: reload,
    onError: (error) => console.error("Update order mutation error:", error),
  });
  const group = useMutation({
    mutationKey: operationKey("group"),
    mutationFn: (args: { id: string; groupId: string | null }) => sendGroup(client, args),
    onSuccess: reload,
    onError: (error) => console.error("Move to group mutation error:", error),
  });
  return { add, update, remove, copy, order, group };
}

export function TemplateProvider({ children }: { children: ReactNode }) {
  const client = useQueryClient();
  // Without structural sharing, `updateTemplate` keeps the very object it was given (pages attach
  // their own data to it), not a deep copy merged into the old entry.
  const query = useQuery({
    queryKey: TEMPLATES_KEY,
    queryFn: loadTemplateList,
    structuralSharing: false,
  });
  const { add, update, remove, copy, order, group } = useTemplateOperations(client);
  const runningOperations = useIsMutating({ mutationKey: TEMPLATES_KEY });

  const loadError = query.isError ? query.error : null;
  const operationError =
    add.error ?? update.error ?? remove.error ?? copy.error ?? order.error ?? group.error;

  const { refetch } = query;
  const { mutateAsync: sendAdd } = add;
  const { mutateAsync: sendUpdate } = update;
  const { mutateAsync: sendDelete } = remove;
  const { mutateAsync: sendCopy } = copy;
  const { mutateAsync: sendOrderChange } = order;
  const { mutateAsync: sendGroupChange } = group;
  const value = useMemo<TemplateContextValue>(
    () => ({
      templates: query.data ?? EMPTY,
      isLoading: query.isPending || runningOperations > 0,
      error: loadError ?? operationError ?? null,
      loadError,
      refetchTemplates: refetch,
      addTemplate: (template, attributeValues) => sendAdd({ template, attributeValues }),
      updateTemplate: (template, attributeValues, options) =>
        sendUpdate({ template, attributeValues, options }),
      deleteTemplate: sendDelete,
      copyTemplate: (sourceId, newName, newDescription, attributeValues, groupId, flag) =>
        sendCopy({
          sourceId,
          newName,
          newDescription,
          attributeValues,
          groupId,
          copyFirstSheetEmpty: flag,
        }),
      updateTemplateOrder: (id, newOrder) => sendOrderChange({ id, newOrder }),
      moveTemplateToGroup: (id, groupId) => sendGroupChange({ id, groupId }),
    }),
    [
      query.data,
      query.isPending,
      runningOperations,
      loadError,
      operationError,
      refetch,
      sendAdd,
      sendUpdate,
      sendDelete,
      sendCopy,
      sendOrderChange,
      sendGroupChange,
    ],
  );

  return <TemplateContext.Provider value={value}>{children}</TemplateContext.Provider>;
}

export function useTemplateContext(): TemplateContextValue {
  const value = useContext(TemplateContext);
  if (!value) throw new Error("useTemplateContext must be used within TemplateProvider");
  return value;
}
