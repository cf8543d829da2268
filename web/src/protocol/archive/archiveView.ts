import type { ProtocolArchiveQuery } from "@/api/protocols";

export const ARCHIVE_PAGE_SIZE = 50;

// What the archive shows, kept in the address so that a reload or a shared link shows the same.
export interface ArchiveView {
  templateId: string;
  from: string;
  to: string;
  /** 1-based. */
  page: number;
}

const DATE = /^\d{4}-\d{2}-\d{2}$/;

function dateParameter(value: string | null): string {
  return value && DATE.test(value) ? value : "";
}

function pageParameter(value: string | null): number {
  const page = Number(value);
  return Number.isSafeInteger(page) && page >= 1 ? page : 1;
}

export function archiveViewOf(search: URLSearchParams): ArchiveView {
  return {
    templateId: search.get("template") ?? "",
    from: dateParameter(search.get("from")),
    to: dateParameter(search.get("to")),
    page: pageParameter(search.get("page")),
  };
}

export function archiveSearchOf(view: ArchiveView): URLSearchParams {
  const search = new URLSearchParams();
  if (view.templateId) search.set("template", view.templateId);
  if (view.from) search.set("from", view.from);
  if (view.to) search.set("to", view.to);
  if (view.page > 1) search.set("page", String(view.page));
  return search;
}

export function archiveQueryOf(view: ArchiveView): ProtocolArchiveQuery {
  return {
    limit: ARCHIVE_PAGE_SIZE,
    offset: (view.page - 1) * ARCHIVE_PAGE_SIZE,
    templateId: view.templateId || undefined,
    from: view.from || undefined,
    to: view.to || undefined,
  };
}

export function pageCountOf(total: number): number {
  return Math.max(1, Math.ceil(total / ARCHIVE_PAGE_SIZE));
}

export function hasFilters(view: ArchiveView): boolean {
  return view.templateId !== "" || view.from !== "" || view.to !== "";
}
