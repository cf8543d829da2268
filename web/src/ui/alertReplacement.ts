import type { ToastKind, ToastOperations } from "@/ui/toast";

let toastOperations: ToastOperations | null = null;
let installed = false;

// Pages still call window.alert for outcomes; the words of the text pick the toast's kind.
export function alertToastKind(text: string): ToastKind {
  const lowered = text.toLowerCase();
  if (lowered.includes("ошибка") || lowered.includes("error")) return "error";
  if (lowered.includes("сохранен") || lowered.includes("успешно")) return "success";
  if (lowered.includes("предупреждение") || lowered.includes("warning")) return "warning";
  return "info";
}

// Until the application has drawn its toast provider, alerts keep the browser's own dialog.
export function installAlertReplacement(): void {
  if (installed) return;
  installed = true;
  const browserAlert = window.alert.bind(window);
  window.alert = (message?: unknown) => {
    const text = message === undefined ? "" : String(message);
    if (!toastOperations) {
      browserAlert(text);
      return;
    }
    toastOperations.showToast(text, alertToastKind(text));
  };
}

export function handOverToastOperations(operations: ToastOperations): void {
  toastOperations = operations;
}
