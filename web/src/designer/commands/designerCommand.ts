import type { LayoutSettings } from "@/api/templateConversion";
import type { InterfaceElement } from "@/elements/types";
import type { ElementDraft } from "../elementForm";

// What a command may read and do; the same context serves keys, toolbar buttons and tests.
export interface CommandContext {
  elements: InterfaceElement[];
  selectedId: string | null;
  clipboard: InterfaceElement | null;
  layoutSettings: LayoutSettings;
  canvasHeight: number;
  canUndo: boolean;
  canRedo: boolean;
  setClipboard: (element: InterfaceElement) => void;
  paste: (copy: ElementDraft) => void;
  update: (id: string, change: Partial<InterfaceElement>) => void;
  remove: (id: string) => void;
  edit: (element: InterfaceElement) => void;
  undo: () => void;
  redo: () => void;
}

// Where a command's keys are heard: anywhere on the page, or only on a focused element's box
// (so that arrows and Delete keep their meaning elsewhere).
export type CommandScope = "document" | "element";

export interface DesignerCommand {
  name: string;
  scope: CommandScope;
  matches: (event: KeyboardEvent) => boolean;
  isEnabled: (context: CommandContext) => boolean;
  run: (context: CommandContext, event?: KeyboardEvent) => void;
}

export function withCommandKey(event: KeyboardEvent): boolean {
  return event.ctrlKey || event.metaKey;
}

export function selectedElement(context: CommandContext): InterfaceElement | undefined {
  return context.elements.find((e) => e.id === context.selectedId);
}
