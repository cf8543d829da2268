import type { GridContext } from "../gridContext";
import { NO_KEYS } from "../gridStore";

export function clearCopyMarks({ store }: GridContext): void {
  if (store.getState().copied) store.update({ copied: null, copiedKeys: NO_KEYS });
}
