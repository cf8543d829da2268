import { CheckSquare, FileText, LogIn, LogOut, Ruler, Trash2 } from "lucide-react";
import { useEffect, useRef, type ReactNode } from "react";
import { Link } from "react-router-dom";
import { Button } from "@/ui/button";
import { Separator } from "@/ui/separator";
import { SidebarTrigger } from "@/ui/sidebar";
import { WIDE_SCREEN_LABEL } from "./headerLabel";

interface CatalogueHeaderProps {
  admin: boolean;
  onLogout: () => void;
  /** The order save button, the group dialogs and the deleted-templates view. */
  orderSave: ReactNode;
  groupDialogs: ReactNode;
  deletedTemplates: ReactNode;
  selectionMode: boolean;
  selectedCount: number;
  canSelect: boolean;
  onEnterSelection: () => void;
  onLeaveSelection: () => void;
  onDeleteSelection: () => void;
}

// Deleting the selection takes the pressed button away with selection mode: the focus goes to
// "Выбрать", so that the keyboard user is not sent back to the top of the page.
function useFocusOnLeavingSelection(selectionMode: boolean) {
  const selectRef = useRef<HTMLButtonElement>(null);
  const wasSelecting = useRef(selectionMode);
  useEffect(() => {
    const left = wasSelecting.current && !selectionMode;
    wasSelecting.current = selectionMode;
    const focusLost = document.activeElement === null || document.activeElement === document.body;
    if (left && focusLost) selectRef.current?.focus();
  }, [selectionMode]);
  return selectRef;
}

export function CatalogueHeader(props: CatalogueHeaderProps) {
  const selectRef = useFocusOnLeavingSelection(props.selectionMode);
  return (
    <header className="sticky top-0 z-20 flex flex-wrap items-center gap-2 border-b bg-background px-4 py-2">
      <SidebarTrigger aria-label="Показать или скрыть фильтры" />
      <Separator orientation="vertical" className="mx-1 h-4" />
      <h1 className="text-lg font-semibold">Карточки протоколов</h1>
      <nav aria-label="Разделы" className="ml-2 flex items-center gap-1">
        <Button variant="ghost" size="sm" asChild>
          <Link to="/protocols" title="Протоколы">
            <FileText />
            <span className={WIDE_SCREEN_LABEL}>Протоколы</span>
          </Link>
        </Button>
        <Button variant="ghost" size="sm" asChild>
          <Link to="/standards-management" title="Эталоны">
            <Ruler />
            <span className={WIDE_SCREEN_LABEL}>Эталоны</span>
          </Link>
        </Button>
      </nav>
      <div className="ml-auto flex flex-wrap items-center gap-2">
        {props.admin ? (
          <Button
            variant="ghost"
            size="sm"
            title="Выйти из режима администратора"
            onClick={props.onLogout}
          >
            <LogOut /> Выйти
          </Button>
        ) : (
          // Without it an administrator would have to know the login page's address.
          <Button variant="ghost" size="sm" title="Войти в режим администратора" asChild>
            <Link to="/login">
              <LogIn /> Войти
            </Link>
          </Button>
        )}
        {props.orderSave}
        {props.selectionMode ? (
          <>
            <span className="text-sm" role="status">
              Выбрано: {props.selectedCount}
            </span>
            <Button
              variant="destructive"
              size="sm"
              disabled={props.selectedCount === 0}
              onClick={props.onDeleteSelection}
            >
              <Trash2 /> Удалить
            </Button>
            <Button variant="outline" size="sm" onClick={props.onLeaveSelection}>
              Отмена
            </Button>
          </>
        ) : (
          <>
            {props.admin && props.deletedTemplates}
            {props.groupDialogs}
            <Button
              ref={selectRef}
              variant="outline"
              size="sm"
              disabled={!props.canSelect}
              onClick={props.onEnterSelection}
            >
              <CheckSquare /> Выбрать
            </Button>
          </>
        )}
      </div>
    </header>
  );
}
