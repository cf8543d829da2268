// What each Markdown toolbar button writes into the note, and where the cursor goes afterwards.

export type MarkdownAction =
  | "bold"
  | "italic"
  | "strikethrough"
  | "heading1"
  | "heading2"
  | "heading3"
  | "list"
  | "orderedList"
  | "quote"
  | "code"
  | "link"
  | "table";

const TABLE = "| Колонка 1 | Колонка 2 |\n|-----------|-----------|\n| Ячейка 1 | Ячейка 2 |";

interface Insertion {
  /** What replaces a selected text. */
  around: (selected: string) => string;
  /** What is inserted when nothing is selected. */
  syntax: string;
  /** Selection inside the inserted syntax when nothing was selected, from its start. */
  placeholder: [number, number];
}

const wrap =
  (before: string, after = "") =>
  (selected: string) =>
    before + selected + after;
const cursorAt = (offset: number): [number, number] => [offset, offset];

const INSERTIONS: Record<MarkdownAction, Insertion> = {
  bold: { around: wrap("**", "**"), syntax: "**текст**", placeholder: [2, 7] },
  italic: { around: wrap("*", "*"), syntax: "*текст*", placeholder: [1, 6] },
  strikethrough: { around: wrap("~~", "~~"), syntax: "~~текст~~", placeholder: [2, 7] },
  heading1: { around: wrap("# "), syntax: "# Заголовок", placeholder: cursorAt(2) },
  heading2: { around: wrap("## "), syntax: "## Заголовок", placeholder: cursorAt(3) },
  heading3: { around: wrap("### "), syntax: "### Заголовок", placeholder: cursorAt(4) },
  list: { around: wrap("- "), syntax: "- Элемент списка", placeholder: cursorAt(2) },
  orderedList: { around: wrap("1. "), syntax: "1. Элемент списка", placeholder: cursorAt(3) },
  quote: { around: wrap("> "), syntax: "> Цитата", placeholder: cursorAt(2) },
  code: { around: wrap("`", "`"), syntax: "`код`", placeholder: [1, 4] },
  link: { around: wrap("[", "](url)"), syntax: "[текст](url)", placeholder: [1, 6] },
  table: { around: () => TABLE, syntax: TABLE, placeholder: cursorAt(TABLE.length) },
};

export interface MarkdownEdit {
  text: string;
  selectionStart: number;
  selectionEnd: number;
}

export function insertMarkdown(
  text: string,
  start: number,
  end: number,
  action: MarkdownAction,
): MarkdownEdit {
  const insertion = INSERTIONS[action];
  const selected = text.slice(start, end);
  const inserted = selected ? insertion.around(selected) : insertion.syntax;
  const result = text.slice(0, start) + inserted + text.slice(end);
  if (!selected) {
    const [from, to] = insertion.placeholder;
    return { text: result, selectionStart: start + from, selectionEnd: start + to };
  }
  // A wrapped link waits for its address: the cursor stands just before "url".
  const cursor = action === "link" ? start + selected.length + 3 : start + inserted.length;
  return { text: result, selectionStart: cursor, selectionEnd: cursor };
}
