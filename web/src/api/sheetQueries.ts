import { useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import {
  createSheet,
  listTemplateSheets,
  updateSheet,
  type NewSheet,
  type SavedSheet,
  type SheetChanges,
} from "./sheets";

const MINUTE = 60_000;

export const sheetKeys = {
  all: ["sheets"] as const,
  template: (templateId: string) => ["sheets", "template", templateId] as const,
  detail: (sheetId: string) => ["sheets", "detail", sheetId] as const,
  // Mutations of sheets share this key so that one count tells whether any save is running.
  mutations: ["sheets", "mutation"] as const,
};

type SheetList = { sheets: SavedSheet[] };
type SheetDetail = { sheet?: SavedSheet };

export function useTemplateSheets(templateId: string | undefined) {
  return useQuery({
    queryKey: sheetKeys.template(templateId ?? ""),
    queryFn: () => listTemplateSheets(templateId ?? ""),
    enabled: Boolean(templateId),
    staleTime: MINUTE,
    gcTime: 5 * MINUTE,
    refetchOnWindowFocus: false,
  });
}

function appendCreated(client: QueryClient, created: { id: string }, sheet: NewSheet): void {
  const now = new Date().toISOString();
  client.setQueryData<SheetList>(sheetKeys.template(sheet.template_id), (list) =>
    list
      ? {
          sheets: [...list.sheets, { ...sheet, id: created.id, created_at: now, updated_at: now }],
        }
      : { sheets: [] },
  );
}

export function useCreateSheet() {
  const client = useQueryClient();
  return useMutation({
    mutationKey: sheetKeys.mutations,
    mutationFn: createSheet,
    onSuccess: (created, sheet) => {
      void client.invalidateQueries({ queryKey: sheetKeys.template(sheet.template_id) });
      void client.invalidateQueries({ queryKey: sheetKeys.all });
      appendCreated(client, created, sheet);
    },
  });
}

function applyUpdate(client: QueryClient, sheetId: string, changes: SheetChanges): void {
  const now = new Date().toISOString();
  const detail = client.getQueryData<SheetDetail>(sheetKeys.detail(sheetId));
  if (!detail?.sheet) return;
  const updated = { ...detail.sheet, ...changes, updated_at: now };
  client.setQueryData<SheetDetail>(sheetKeys.detail(sheetId), { sheet: updated });
  if (!detail.sheet.template_id) return;
  client.setQueryData<SheetList>(sheetKeys.template(detail.sheet.template_id), (list) =>
    list
      ? {
          sheets: list.sheets.map((sheet) =>
            sheet.id === sheetId
              ? {
                  ...sheet,
                  name: changes.name ?? sheet.name,
                  cells: changes.cells ?? sheet.cells,
                  updated_at: now,
                }
              : sheet,
          ),
        }
      : list,
  );
}

export function useUpdateSheet() {
  const client = useQueryClient();
  return useMutation({
    mutationKey: sheetKeys.mutations,
    mutationFn: (args: { sheetId: string; data: SheetChanges }) =>
      updateSheet(args.sheetId, args.data),
    onSuccess: (_answer, args) => applyUpdate(client, args.sheetId, args.data),
  });
}
