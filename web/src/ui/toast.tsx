import { CircleCheck, CircleX, Info, TriangleAlert, X, type LucideIcon } from "lucide-react";
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { cn } from "@/ui/cn";

export type ToastKind = "success" | "error" | "warning" | "info";

export interface ToastOptions {
  title?: string;
  /** Milliseconds before the toast starts to leave; absent or 0 means the default. */
  duration?: number;
}

export interface ToastRecord extends ToastOptions {
  id: string;
  message: string;
  type: ToastKind;
}

export interface ToastOperations {
  showToast: (message: string, type?: ToastKind, options?: ToastOptions) => void;
  success: (message: string, options?: ToastOptions) => void;
  error: (message: string, options?: ToastOptions) => void;
  warning: (message: string, options?: ToastOptions) => void;
  info: (message: string, options?: ToastOptions) => void;
  removeToast: (id: string) => void;
}

const DEFAULT_TOAST_DURATION_MS = 5000;
const TOAST_TRANSITION_MS = 300;

const ToastContext = createContext<ToastOperations | null>(null);

function newToastId(): string {
  return Math.random().toString(36).slice(2, 11);
}

export function ToastProvider({ children }: { children: ReactNode }) {
  const [toasts, setToasts] = useState<ToastRecord[]>([]);

  const removeToast = useCallback((id: string) => {
    setToasts((current) => current.filter((toast) => toast.id !== id));
  }, []);

  const operations = useMemo<ToastOperations>(() => {
    const showToast = (message: string, type: ToastKind = "info", options: ToastOptions = {}) => {
      const toast: ToastRecord = { id: newToastId(), message, type, ...options };
      setToasts((current) => [...current, toast]);
    };
    return {
      showToast,
      success: (message, options) => showToast(message, "success", options),
      error: (message, options) => showToast(message, "error", options),
      warning: (message, options) => showToast(message, "warning", options),
      info: (message, options) => showToast(message, "info", options),
      removeToast,
    };
  }, [removeToast]);

  return (
    <ToastContext.Provider value={operations}>
      {children}
      <ToastStack toasts={toasts} onRemove={removeToast} />
    </ToastContext.Provider>
  );
}

export function useToast(): ToastOperations {
  const operations = useContext(ToastContext);
  if (!operations) throw new Error("useToast must be used within a ToastProvider");
  return operations;
}

function ToastStack({
  toasts,
  onRemove,
}: {
  toasts: ToastRecord[];
  onRemove: (id: string) => void;
}) {
  if (toasts.length === 0) return null;
  return (
    // The oldest toast sits at the bottom; the stack itself lets clicks reach the page.
    <div className="pointer-events-none fixed bottom-4 left-4 z-[100] flex w-[calc(100vw-2rem)] max-w-sm flex-col-reverse">
      {toasts.map((toast) => (
        <ToastItem key={toast.id} toast={toast} onRemove={onRemove} />
      ))}
    </div>
  );
}

interface ToastLook {
  box: string;
  iconColour: string;
  /** The icon's lines take the background colour, so the filled shape shows them cut out. */
  iconKnockout?: string;
  Icon?: LucideIcon;
}

const TOAST_LOOKS: Record<string, ToastLook> = {
  success: {
    box: "bg-green-50 border-green-200 text-green-800",
    iconColour: "text-green-600",
    iconKnockout: "stroke-green-50",
    Icon: CircleCheck,
  },
  error: {
    box: "bg-red-50 border-red-200 text-red-800",
    iconColour: "text-red-600",
    iconKnockout: "stroke-red-50",
    Icon: CircleX,
  },
  warning: {
    box: "bg-yellow-50 border-yellow-200 text-yellow-800",
    iconColour: "text-yellow-600",
    iconKnockout: "stroke-yellow-50",
    Icon: TriangleAlert,
  },
  info: {
    box: "bg-blue-50 border-blue-200 text-blue-800",
    iconColour: "text-blue-600",
    iconKnockout: "stroke-blue-50",
    Icon: Info,
  },
};

// Callers in plain JavaScript may pass a kind the table does not know.
const NEUTRAL_LOOK: ToastLook = {
  box: "bg-gray-50 border-gray-200 text-gray-800",
  iconColour: "text-gray-600",
};

type ToastPhase = "entering" | "shown" | "leaving";

function ToastItem({ toast, onRemove }: { toast: ToastRecord; onRemove: (id: string) => void }) {
  const [phase, setPhase] = useState<ToastPhase>("entering");
  const lifetimeTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const removalTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const { id, duration } = toast;

  const leave = useCallback(() => {
    clearTimeout(lifetimeTimer.current);
    if (removalTimer.current !== undefined) return;
    setPhase("leaving");
    removalTimer.current = setTimeout(() => onRemove(id), TOAST_TRANSITION_MS);
  }, [id, onRemove]);

  useEffect(() => {
    const frame = requestAnimationFrame(() => setPhase("shown"));
    lifetimeTimer.current = setTimeout(leave, duration || DEFAULT_TOAST_DURATION_MS);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(lifetimeTimer.current);
      clearTimeout(removalTimer.current);
    };
  }, [duration, leave]);

  const look = TOAST_LOOKS[toast.type] ?? NEUTRAL_LOOK;
  const { Icon } = look;
  return (
    <div
      role="status"
      data-toast-type={toast.type}
      className={cn(
        "pointer-events-auto mb-3 flex items-start rounded-lg border p-4 shadow-lg transition-all duration-300 ease-in-out",
        look.box,
        phase === "shown" ? "translate-x-0 opacity-100" : "-translate-x-full opacity-0",
      )}
    >
      {Icon && (
        <Icon
          aria-hidden
          className={cn("h-5 w-5 shrink-0 fill-current", look.iconColour, look.iconKnockout)}
        />
      )}
      <div className={cn("min-w-0 flex-1", Icon && "ml-3")}>
        {toast.title && <p className="text-sm font-medium">{toast.title}</p>}
        <p className={cn("text-sm", toast.title && "mt-1")}>{toast.message}</p>
      </div>
      <button
        type="button"
        aria-label="Закрыть"
        onClick={leave}
        className={cn(
          "ml-4 shrink-0 rounded-sm p-1.5 hover:bg-black/10 focus:outline-none focus:ring-2 focus:ring-black/20",
          look.iconColour,
        )}
      >
        <X aria-hidden className="h-4 w-4" />
      </button>
    </div>
  );
}
