import { Sigma } from "lucide-react";
import {
  memo,
  useLayoutEffect,
  useRef,
  type ChangeEvent,
  type FocusEvent,
  type KeyboardEvent,
} from "react";
import { cellAddress } from "@/engine";
import { SHEET_LETTERS } from "@/engine/addresses";
import { cn } from "@/ui/cn";
import { caretFromClick } from "./caretFromClick";
import { cancelEdit } from "./commands/cancelEdit";
import { commitEdit } from "./commands/commitEdit";
import { moveSelection } from "./commands/moveSelection";
import { setEditingText } from "./commands/setEditingText";
import { startEditing } from "./commands/startEditing";
import { ExcelFilePanel } from "./ExcelFilePanel";
import type { GridContext } from "./gridContext";
import { SaveButton, SaveErrorChip, StatusArea, type SaveState } from "./SaveControls";
import { useGridSelector } from "./useGridSelector";

export interface FormulaBarProps extends SaveState {
  context: GridContext;
  /** The engine's revision: the shown content is read again when it changes. */
  revision: number;
  isCalculating: boolean;
  excelFileName?: string;
  isExcelLoading: boolean;
  onExcelFileChange?: (event: ChangeEvent<HTMLInputElement>) => void;
}

function isTextInput(element: EventTarget | null): boolean {
  return element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement;
}

function useShownText(context: GridContext): { address: string; text: string; editing: boolean } {
  const { store, engine } = context;
  const selected = useGridSelector(store, (state) => state.selected);
  const activeSheet = useGridSelector(store, (state) => state.activeSheet);
  const editing = useGridSelector(store, (state) => state.editing.active);
  const editingText = useGridSelector(store, (state) => state.editing.text);
  const address = selected ? cellAddress(selected.row, selected.col) : "A1";
  if (editing) return { address, text: editingText, editing };
  const text = selected
    ? engine.getCellRawValue(SHEET_LETTERS[activeSheet], selected.row, selected.col)
    : "";
  return { address, text, editing };
}

function FormulaInput({
  context,
  isCalculating,
}: {
  context: GridContext;
  isCalculating: boolean;
}) {
  const { store, focus } = context;
  const { address, text, editing } = useShownText(context);
  const input = useRef<HTMLInputElement | null>(null);
  const clickedCaret = useRef<number | null>(null);
  const caretRequest = useGridSelector(store, (state) => state.editing.caretRequest);

  useLayoutEffect(() => {
    const element = input.current;
    const { editing: state } = store.getState();
    if (!element || !state.active || state.source !== "formula") return;
    if (document.activeElement !== element) element.focus({ preventScroll: true });
    const caret = state.caretAt ?? element.value.length;
    element.setSelectionRange(caret, caret);
  }, [store, caretRequest]);

  const onFocus = (event: FocusEvent<HTMLInputElement>) => {
    const { selected, editing: state } = store.getState();
    if (!selected || state.active) return;
    const caretAt = clickedCaret.current ?? event.currentTarget.selectionStart ?? 0;
    clickedCaret.current = null;
    startEditing(context, "formula", { caretAt });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      commitEdit(context);
      moveSelection(context, 1, 0);
    } else if (event.key === "Escape") {
      cancelEdit(context);
    } else return;
    event.preventDefault();
  };

  return (
    <>
      <output
        aria-label="Адрес ячейки"
        className="min-w-[45px] rounded border bg-muted px-2 py-1 text-center font-mono text-xs"
      >
        {address}
      </output>
      <Sigma aria-hidden className="h-4 w-4 flex-shrink-0 text-muted-foreground" />
      <input
        ref={(element) => {
          input.current = element;
          focus.registerFormulaInput(element);
        }}
        aria-label="Строка формул"
        placeholder="Введите формулу или значение..."
        className={cn(
          "h-7 min-w-0 flex-1 rounded border border-input bg-background px-2 font-mono text-sm outline-none focus-visible:ring-1 focus-visible:ring-ring",
          isCalculating && "animate-pulse",
        )}
        value={text}
        onMouseDown={(event) => {
          if (!editing) clickedCaret.current = caretFromClick(event.currentTarget, event.clientX);
        }}
        onFocus={onFocus}
        onChange={(event) => setEditingText(context, event.target.value, "formula")}
        onKeyDown={onKeyDown}
        onBlur={(event) => {
          if (isTextInput(event.relatedTarget)) return;
          commitEdit(context, { refocus: false });
        }}
      />
    </>
  );
}

export const FormulaBar = memo(function FormulaBar(props: FormulaBarProps) {
  const { context, isCalculating, onExcelFileChange } = props;
  return (
    <div className="flex flex-shrink-0 items-center gap-2 border-b bg-card px-2 py-1">
      <FormulaInput context={context} isCalculating={isCalculating} />
      <StatusArea
        isCalculating={isCalculating}
        isSaving={props.isSaving}
        isLoading={props.isLoading}
      />
      {props.lastSaveError && (
        <SaveErrorChip error={props.lastSaveError} onClear={props.clearError} />
      )}
      {onExcelFileChange && (
        <ExcelFilePanel
          fileName={props.excelFileName}
          isLoading={props.isExcelLoading}
          onFileChange={onExcelFileChange}
        />
      )}
      <SaveButton {...props} />
    </div>
  );
});
