import type { GridClipboard } from "./gridContext";

/**
 * The clipboard of a copy, cut or paste event. Unlike the asynchronous clipboard, it asks for no
 * permission and works on a page served over plain HTTP, as the application is in a laboratory's
 * network.
 */
export function clipboardOfEvent(event: ClipboardEvent): GridClipboard {
  return {
    writeText: (text) => event.clipboardData?.setData("text/plain", text),
    readText: () => event.clipboardData?.getData("text/plain") ?? "",
  };
}
