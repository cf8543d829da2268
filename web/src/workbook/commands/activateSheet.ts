import type { SheetType } from "@/engine";
import type { GridContext } from "../gridContext";
import { NO_KEYS } from "../gridStore";

// The multi-selection and the copy marks belong to the sheet that was active.
export function activateSheet({ store }: GridContext, sheet: SheetType): void {
  if (store.getState().activeSheet === sheet) return;
  store.update({ activeSheet: sheet, multiSelection: [], copied: null, copiedKeys: NO_KEYS });
}
