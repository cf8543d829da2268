import type { Value } from "@/engine";

export const DEFAULT_PROTOCOL_FILE_NAME = "Измените R!A1.xlsx";

const FORBIDDEN_IN_FILE_NAMES = /[<>:"/\\|?*]/g;
// "filename", anything but ; = and line feeds, "=", then a quoted part or a bare run.
const CONTENT_DISPOSITION_NAME = /filename[^;=\n]*=((['"]).*?\2|[^;\n]*)/;

// The name the backend offers in Content-Disposition, without its quotes; none when it offers none.
export function contentDispositionFileName(header: string | null): string | undefined {
  const value = header ? CONTENT_DISPOSITION_NAME.exec(header)?.[1] : undefined;
  const name = value?.replace(/['"]/g, "");
  return name ? name : undefined;
}

function isBlank(value: Value | undefined): boolean {
  return !value || String(value).trim() === "";
}

// R!A1 names the protocol when it holds text; a number there is not a name, and the backend's
// name is used only when A1 holds nothing at all.
export function protocolFileName(a1: Value | undefined, contentDisposition: string | null): string {
  if (typeof a1 === "string" && a1.trim() !== "") {
    return `${a1.trim().replace(FORBIDDEN_IN_FILE_NAMES, "_")}.xlsx`;
  }
  if (isBlank(a1))
    return contentDispositionFileName(contentDisposition) ?? DEFAULT_PROTOCOL_FILE_NAME;
  return DEFAULT_PROTOCOL_FILE_NAME;
}
