import { PanelLeft } from "lucide-react";
import {
  createContext,
  forwardRef,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useState,
  type ComponentPropsWithoutRef,
  type CSSProperties,
  type ElementRef,
  type MouseEvent,
} from "react";
import { Button, type ButtonProps } from "@/ui/button";
import { cn } from "@/ui/cn";
import { Separator } from "@/ui/separator";
import { useIsMobile } from "@/ui/useIsMobile";

const SIDEBAR_COOKIE_NAME = "sidebar_state";
const SIDEBAR_COOKIE_MAX_AGE_S = 60 * 60 * 24 * 7;
const SIDEBAR_KEYBOARD_SHORTCUT = "b";

export interface SidebarState {
  state: "expanded" | "collapsed";
  open: boolean;
  setOpen: (open: boolean | ((open: boolean) => boolean)) => void;
  isMobile: boolean;
  openMobile: boolean;
  setOpenMobile: (open: boolean | ((open: boolean) => boolean)) => void;
  toggleSidebar: () => void;
}

const SidebarContext = createContext<SidebarState | null>(null);

export function useSidebar(): SidebarState {
  const sidebar = useContext(SidebarContext);
  if (!sidebar) throw new Error("useSidebar must be used within a SidebarProvider.");
  return sidebar;
}

// The cookie is written for the record only: every page load starts from defaultOpen.
function rememberSidebarState(open: boolean): void {
  document.cookie = `${SIDEBAR_COOKIE_NAME}=${open}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE_S}`;
}

function useSidebarShortcut(toggleSidebar: () => void): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === SIDEBAR_KEYBOARD_SHORTCUT && (event.metaKey || event.ctrlKey)) {
        event.preventDefault();
        toggleSidebar();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [toggleSidebar]);
}

interface SidebarProviderProps extends ComponentPropsWithoutRef<"div"> {
  defaultOpen?: boolean;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

export const SidebarProvider = forwardRef<HTMLDivElement, SidebarProviderProps>(
  function SidebarProvider(
    {
      defaultOpen = true,
      open: controlledOpen,
      onOpenChange,
      className,
      style,
      children,
      ...props
    },
    ref,
  ) {
    const isMobile = useIsMobile();
    const [openMobile, setOpenMobile] = useState(false);
    const [ownOpen, setOwnOpen] = useState(defaultOpen);
    const open = controlledOpen ?? ownOpen;

    const setOpen = useCallback(
      (value: boolean | ((open: boolean) => boolean)) => {
        const next = typeof value === "function" ? value(open) : value;
        if (onOpenChange) onOpenChange(next);
        else setOwnOpen(next);
        rememberSidebarState(next);
      },
      [open, onOpenChange],
    );

    const toggleSidebar = useCallback(() => {
      if (isMobile) setOpenMobile((current) => !current);
      else setOpen((current) => !current);
    }, [isMobile, setOpen]);

    useSidebarShortcut(toggleSidebar);

    const sidebar = useMemo<SidebarState>(
      () => ({
        state: open ? "expanded" : "collapsed",
        open,
        setOpen,
        isMobile,
        openMobile,
        setOpenMobile,
        toggleSidebar,
      }),
      [open, setOpen, isMobile, openMobile, toggleSidebar],
    );

    return (
      <SidebarContext.Provider value={sidebar}>
        <div
          ref={ref}
          data-slot="sidebar-wrapper"
          style={
            {
              "--sidebar-width": "16rem",
              "--sidebar-width-icon": "3rem",
              ...style,
            } as CSSProperties
          }
          className={cn("flex min-h-svh w-full", className)}
          {...props}
        >
          {children}
        </div>
      </SidebarContext.Provider>
    );
  },
);

interface SidebarProps extends ComponentPropsWithoutRef<"div"> {
  side?: "left" | "right";
  variant?: "sidebar" | "floating" | "inset";
  collapsible?: "offcanvas" | "icon" | "none";
}

// The reference goes with the caller's other properties, to the box that holds the content.
export const Sidebar = forwardRef<HTMLDivElement, SidebarProps>(function Sidebar(
  { side = "left", variant = "sidebar", collapsible = "offcanvas", className, children, ...props },
  ref,
) {
  const { isMobile, state, openMobile, setOpenMobile } = useSidebar();

  if (collapsible === "none") {
    return (
      <div
        ref={ref}
        data-slot="sidebar"
        className={cn("flex h-full w-[var(--sidebar-width)] flex-col bg-background", className)}
        {...props}
      >
        {children}
      </div>
    );
  }

  if (isMobile) {
    if (!openMobile) return null;
    return (
      <div
        data-slot="sidebar-backdrop"
        className="fixed inset-0 z-50 bg-black/50"
        onClick={(event) => {
          if (event.target === event.currentTarget) setOpenMobile(false);
        }}
      >
        <div
          ref={ref}
          data-slot="sidebar"
          data-mobile="true"
          className={cn(
            "fixed inset-y-0 flex w-72 flex-col bg-background p-4 shadow-lg",
            side === "left" ? "left-0" : "right-0",
            className,
          )}
          {...props}
        >
          {children}
        </div>
      </div>
    );
  }

  const collapsed = state === "collapsed";
  return (
    <div
      data-slot="sidebar"
      data-state={state}
      data-collapsible={collapsed ? collapsible : ""}
      data-variant={variant}
      data-side={side}
      className="group peer text-foreground"
    >
      <div
        data-slot="sidebar-gap"
        className={cn(
          "relative w-[var(--sidebar-width)] bg-transparent transition-[width] duration-200 ease-linear",
          collapsed && "w-0",
        )}
      />
      <div
        ref={ref}
        data-slot="sidebar-container"
        className={cn(
          "fixed inset-y-0 z-10 flex h-svh w-[var(--sidebar-width)] transition-[left,right] duration-200 ease-linear",
          side === "left"
            ? cn("left-0 border-r", collapsed && "left-[calc(var(--sidebar-width)*-1)]")
            : cn("right-0 border-l", collapsed && "right-[calc(var(--sidebar-width)*-1)]"),
          className,
        )}
        {...props}
      >
        <div data-slot="sidebar-inner" className="flex h-full w-full flex-col bg-background">
          {children}
        </div>
      </div>
    </div>
  );
});

export const SidebarTrigger = forwardRef<HTMLButtonElement, ButtonProps>(function SidebarTrigger(
  { className, onClick, ...props },
  ref,
) {
  const { toggleSidebar } = useSidebar();
  return (
    <Button
      ref={ref}
      data-slot="sidebar-trigger"
      variant="ghost"
      size="icon"
      className={cn("h-7 w-7", className)}
      onClick={(event: MouseEvent<HTMLButtonElement>) => {
        onClick?.(event);
        toggleSidebar();
      }}
      {...props}
    >
      <PanelLeft />
      <span className="sr-only">Показать или скрыть боковую панель</span>
    </Button>
  );
});

export const SidebarInset = forwardRef<HTMLElement, ComponentPropsWithoutRef<"main">>(
  function SidebarInset({ className, ...props }, ref) {
    return (
      <main
        ref={ref}
        data-slot="sidebar-inset"
        className={cn("relative flex w-full flex-1 flex-col bg-background", className)}
        {...props}
      />
    );
  },
);

export const SidebarHeader = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<"div">>(
  function SidebarHeader({ className, ...props }, ref) {
    return (
      <div
        ref={ref}
        data-slot="sidebar-header"
        className={cn("flex flex-col gap-2 p-2", className)}
        {...props}
      />
    );
  },
);

export const SidebarContent = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<"div">>(
  function SidebarContent({ className, ...props }, ref) {
    return (
      <div
        ref={ref}
        data-slot="sidebar-content"
        className={cn("flex min-h-0 flex-1 flex-col gap-2 overflow-auto", className)}
        {...props}
      />
    );
  },
);

export const SidebarGroup = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<"div">>(
  function SidebarGroup({ className, ...props }, ref) {
    return (
      <div
        ref={ref}
        data-slot="sidebar-group"
        className={cn("relative flex w-full min-w-0 flex-col p-2", className)}
        {...props}
      />
    );
  },
);

export const SidebarGroupLabel = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<"div">>(
  function SidebarGroupLabel({ className, ...props }, ref) {
    return (
      <div
        ref={ref}
        data-slot="sidebar-group-label"
        className={cn(
          "flex h-8 shrink-0 items-center rounded-md px-2 text-xs font-medium text-foreground/70",
          className,
        )}
        {...props}
      />
    );
  },
);

export const SidebarGroupContent = forwardRef<HTMLDivElement, ComponentPropsWithoutRef<"div">>(
  function SidebarGroupContent({ className, ...props }, ref) {
    return (
      <div
        ref={ref}
        data-slot="sidebar-group-content"
        className={cn("w-full text-sm", className)}
        {...props}
      />
    );
  },
);

export const SidebarSeparator = forwardRef<
  ElementRef<typeof Separator>,
  ComponentPropsWithoutRef<typeof Separator>
>(function SidebarSeparator({ className, ...props }, ref) {
  return (
    <Separator
      ref={ref}
      data-slot="sidebar-separator"
      className={cn("mx-2 w-auto", className)}
      {...props}
    />
  );
});
