import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { useNavigate, type To } from "react-router-dom";

export interface LeaveGuardOptions {
  /** Saves the page's pending changes. */
  onBeforeNavigate?: () => Promise<unknown>;
  hasUnsavedChanges?: boolean;
  isSaving?: boolean;
}

export interface LeaveGuard {
  /** A path of the application, or a step in the history such as -1. */
  safeNavigate: (target: To | number) => Promise<void>;
  isNavigating: boolean;
}

// Leaving through the guard always saves first and asks nothing; the browser's own Back,
// a typed address or a reload are not guarded.
export function useLeaveGuard({
  onBeforeNavigate,
  hasUnsavedChanges = false,
  isSaving = false,
}: LeaveGuardOptions = {}): LeaveGuard {
  const navigate = useNavigate();
  const [isNavigating, setIsNavigating] = useState(false);
  const running = useRef(false);
  // A navigation that waits for a save must act on the page's latest state, not the clicked one.
  const latest = useRef({ onBeforeNavigate, hasUnsavedChanges, isSaving });
  useLayoutEffect(() => {
    latest.current = { onBeforeNavigate, hasUnsavedChanges, isSaving };
  });

  const safeNavigate = useCallback(
    async (target: To | number) => {
      if (running.current || latest.current.isSaving) return;
      running.current = true;
      setIsNavigating(true);
      try {
        const options = latest.current;
        if (options.hasUnsavedChanges && options.onBeforeNavigate) {
          await options.onBeforeNavigate();
        }
        if (typeof target === "number") navigate(target);
        else navigate(target);
      } catch (error) {
        console.error("Ошибка при навигации:", error);
      } finally {
        running.current = false;
        setIsNavigating(false);
      }
    },
    [navigate],
  );

  return { safeNavigate, isNavigating };
}
