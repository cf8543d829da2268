import type { SheetType } from "@/engine";
import type { GridFocus } from "./gridContext";

/** The grid's focusable elements, registered by the components that draw them. */
export class FocusRegistry implements GridFocus {
  private readonly panes: Record<SheetType, HTMLElement | null> = {
    report: null,
    calculations: null,
  };
  private formulaInput: HTMLInputElement | null = null;

  registerPane = (sheet: SheetType, element: HTMLElement | null): void => {
    this.panes[sheet] = element;
  };

  registerFormulaInput = (element: HTMLInputElement | null): void => {
    this.formulaInput = element;
  };

  focusPane = (sheet: SheetType): void => {
    this.panes[sheet]?.focus({ preventScroll: true });
  };

  hasPaneFocus = (sheet: SheetType): boolean =>
    this.panes[sheet] !== null && document.activeElement === this.panes[sheet];

  isFormulaInput = (element: EventTarget | null): boolean =>
    element !== null && element === this.formulaInput;

  formulaBarHasFocus = (): boolean => this.isFormulaInput(document.activeElement);
}
