import {
  alertToastKind,
  handOverToastOperations,
  installAlertReplacement,
} from "@/ui/alertReplacement";
import type { ToastOperations } from "@/ui/toast";

describe("alertToastKind", () => {
  it.each([
    ["Ошибка при загрузке Excel файла на сервер", "error"],
    ["Данные сохранены", "success"],
    ["Шаблон успешно создан", "success"],
    ["Предупреждение: проверьте поля", "warning"],
    ["WARNING: disk", "warning"],
    ["Готово", "info"],
    // The error words are tested first.
    ["Error: file saved", "error"],
    // Neither ё nor the plural form contains the words literally.
    ["Сохранён", "info"],
    ["Ошибки в форме", "info"],
  ])("%s gives %s", (text, kind) => {
    expect(alertToastKind(text)).toBe(kind);
  });
});

describe("installAlertReplacement", () => {
  it("uses the browser's dialog until toast operations are handed over, then toasts the text as given", () => {
    const browserAlert = vi.fn();
    window.alert = browserAlert;
    installAlertReplacement();

    window.alert("Рано");
    expect(browserAlert).toHaveBeenCalledWith("Рано");

    const showToast = vi.fn();
    handOverToastOperations({ showToast } as unknown as ToastOperations);
    window.alert("Данные СОХРАНЕНЫ");
    expect(showToast).toHaveBeenCalledWith("Данные СОХРАНЕНЫ", "success");
    expect(browserAlert).toHaveBeenCalledTimes(1);
  });
});
