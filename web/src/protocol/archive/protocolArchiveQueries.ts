import { keepPreviousData, useQuery } from "@tanstack/react-query";
import { listProtocols, type ProtocolArchiveQuery } from "@/api/protocols";

export const protocolKeys = {
  all: ["protocols"] as const,
  page: (query: ProtocolArchiveQuery) => [...protocolKeys.all, "page", query] as const,
};

// The page shown stays on screen while the next one loads, so paging does not flash empty.
export function useProtocolArchivePage(query: ProtocolArchiveQuery) {
  return useQuery({
    queryKey: protocolKeys.page(query),
    queryFn: () => listProtocols(query),
    placeholderData: keepPreviousData,
  });
}
