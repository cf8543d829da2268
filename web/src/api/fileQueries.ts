import { useQuery } from "@tanstack/react-query";
import { getFileData, getLatestTemplateFile } from "./files";

const MINUTE = 60_000;

export const fileKeys = {
  all: ["files"] as const,
  template: (templateId: string) => ["files", "template", templateId] as const,
  latest: (templateId: string) => ["files", "template", templateId, "latest"] as const,
  data: (fileId: string) => ["files", "data", fileId] as const,
};

export function useLatestTemplateFile(templateId: string | undefined) {
  return useQuery({
    queryKey: fileKeys.latest(templateId ?? ""),
    queryFn: () => getLatestTemplateFile(templateId ?? ""),
    enabled: Boolean(templateId),
    staleTime: 5 * MINUTE,
    gcTime: 10 * MINUTE,
  });
}

export function useFileData(fileId: string | undefined) {
  return useQuery({
    queryKey: fileKeys.data(fileId ?? ""),
    queryFn: () => getFileData(fileId ?? ""),
    enabled: Boolean(fileId),
    staleTime: 10 * MINUTE,
    gcTime: 30 * MINUTE,
  });
}
