import {
  Bold,
  Code,
  Heading1,
  Heading2,
  Heading3,
  Italic,
  Link,
  List,
  ListOrdered,
  Quote,
  Strikethrough,
  Table,
  type LucideIcon,
} from "lucide-react";
import type { RefObject } from "react";
import { Button } from "@/ui/button";
import { insertMarkdown, type MarkdownAction } from "./markdownInsertions";

const BUTTONS: { action: MarkdownAction; label: string; icon: LucideIcon }[] = [
  { action: "bold", label: "Жирный", icon: Bold },
  { action: "italic", label: "Курсив", icon: Italic },
  { action: "strikethrough", label: "Зачеркнутый", icon: Strikethrough },
  { action: "heading1", label: "Заголовок 1", icon: Heading1 },
  { action: "heading2", label: "Заголовок 2", icon: Heading2 },
  { action: "heading3", label: "Заголовок 3", icon: Heading3 },
  { action: "list", label: "Список", icon: List },
  { action: "orderedList", label: "Нумерованный список", icon: ListOrdered },
  { action: "quote", label: "Цитата", icon: Quote },
  { action: "code", label: "Код", icon: Code },
  { action: "link", label: "Ссылка", icon: Link },
  { action: "table", label: "Таблица", icon: Table },
];

interface MarkdownToolbarProps {
  editor: RefObject<HTMLTextAreaElement | null>;
  onInsert: (text: string) => void;
}

export function MarkdownToolbar({ editor, onInsert }: MarkdownToolbarProps) {
  function insert(action: MarkdownAction) {
    const area = editor.current;
    if (!area) return;
    const edit = insertMarkdown(area.value, area.selectionStart, area.selectionEnd, action);
    onInsert(edit.text);
    // The new text reaches the text area with the next render; the cursor is placed after it.
    setTimeout(() => {
      area.focus();
      area.setSelectionRange(edit.selectionStart, edit.selectionEnd);
    }, 0);
  }

  return (
    <div
      role="toolbar"
      aria-label="Форматирование Markdown"
      className="flex flex-wrap gap-0.5 border-b bg-gray-50 p-1"
    >
      {BUTTONS.map(({ action, label, icon: Icon }) => (
        <Button
          key={action}
          type="button"
          variant="ghost"
          size="icon"
          title={label}
          aria-label={label}
          onClick={() => insert(action)}
          className="h-8 w-8"
        >
          <Icon aria-hidden />
        </Button>
      ))}
    </div>
  );
}
