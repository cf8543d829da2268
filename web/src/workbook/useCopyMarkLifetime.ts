import { useEffect } from "react";
import { clearCopyMarks } from "./commands/clearCopyMarks";
import type { GridContext } from "./gridContext";
import { COPY_MARK_LIFETIME_MS } from "./gridConstants";
import { useGridSelector } from "./useGridSelector";

/** Copy marks fade after a while, as the copy itself stays on the clipboard. */
export function useCopyMarkLifetime(context: GridContext): void {
  const copied = useGridSelector(context.store, (state) => state.copied);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => clearCopyMarks(context), COPY_MARK_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [context, copied]);
}
