import { insertMarkdown, type MarkdownAction } from "./markdownInsertions";

const TABLE = "| Колонка 1 | Колонка 2 |\n|-----------|-----------|\n| Ячейка 1 | Ячейка 2 |";

// Each case inserts into "ab|cd" (the cursor between b and c) or around the selected "Итог".
describe("with nothing selected", () => {
  it.each<[MarkdownAction, string, string]>([
    ["bold", "ab**текст**cd", "текст"],
    ["italic", "ab*текст*cd", "текст"],
    ["strikethrough", "ab~~текст~~cd", "текст"],
    ["code", "ab`код`cd", "код"],
    ["link", "ab[текст](url)cd", "текст"],
  ])("%s inserts its syntax and selects its placeholder word", (action, text, selected) => {
    const edit = insertMarkdown("abcd", 2, 2, action);
    expect(edit.text).toBe(text);
    expect(edit.text.slice(edit.selectionStart, edit.selectionEnd)).toBe(selected);
  });

  it.each<[MarkdownAction, string, number]>([
    ["heading1", "ab# Заголовокcd", 4],
    ["heading2", "ab## Заголовокcd", 5],
    ["heading3", "ab### Заголовокcd", 6],
    ["quote", "ab> Цитатаcd", 4],
    ["list", "ab- Элемент спискаcd", 4],
    ["orderedList", "ab1. Элемент спискаcd", 5],
    ["table", `ab${TABLE}cd`, 2 + TABLE.length],
  ])("%s inserts its syntax and puts the cursor at %#", (action, text, cursor) => {
    expect(insertMarkdown("abcd", 2, 2, action)).toEqual({
      text,
      selectionStart: cursor,
      selectionEnd: cursor,
    });
  });
});

describe("with a selected text", () => {
  const before = "Сумма: Итог.";
  const [start, end] = [7, 11];

  it.each<[MarkdownAction, string]>([
    ["bold", "**Итог**"],
    ["italic", "*Итог*"],
    ["strikethrough", "~~Итог~~"],
    ["code", "`Итог`"],
    ["heading1", "# Итог"],
    ["heading2", "## Итог"],
    ["heading3", "### Итог"],
    ["quote", "> Итог"],
    ["list", "- Итог"],
    ["orderedList", "1. Итог"],
    ["table", TABLE],
  ])("%s turns it into %j and puts the cursor after it", (action, inserted) => {
    expect(insertMarkdown(before, start, end, action)).toEqual({
      text: `Сумма: ${inserted}.`,
      selectionStart: start + inserted.length,
      selectionEnd: start + inserted.length,
    });
  });

  it("link wraps it and waits for the address before url", () => {
    const edit = insertMarkdown(before, start, end, "link");
    expect(edit.text).toBe("Сумма: [Итог](url).");
    expect(edit.text.slice(edit.selectionStart)).toBe("url).");
    expect(edit.selectionEnd).toBe(edit.selectionStart);
  });
});
