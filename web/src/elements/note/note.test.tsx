import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { element, renderEditor, renderLive, renderPreview } from "@/test/renderElement";
import { noteElement } from "./noteElement";

const note = (content: string, fields = {}) => element({ type: "note", content, ...fields });

describe("editor", () => {
  it("keeps its own text, reports every change, and the toolbar writes at the cursor", async () => {
    const { lastChange } = renderEditor(noteElement, note("Итог"));
    const area = screen.getByRole<HTMLTextAreaElement>("textbox", {
      name: "Markdown содержимое",
    });
    expect(screen.getAllByRole("button")).toHaveLength(12);

    area.setSelectionRange(0, 4);
    await userEvent.click(screen.getByRole("button", { name: "Заголовок 2" }));
    expect(area).toHaveValue("## Итог");
    expect(lastChange()?.content).toBe("## Итог");
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(area).toHaveFocus();
    expect([area.selectionStart, area.selectionEnd]).toEqual([7, 7]);

    await userEvent.click(screen.getByRole("button", { name: "Ссылка" }));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(area).toHaveValue("## Итог[текст](url)");
    expect(area.value.slice(area.selectionStart, area.selectionEnd)).toBe("текст");

    await userEvent.keyboard("сайт");
    expect(lastChange()?.content).toBe("## Итог[сайт](url)");
  });
});

describe("Markdown view", () => {
  it("draws GitHub tables and opens links in a new tab", () => {
    renderLive(noteElement, note("| А | Б |\n|---|---|\n| 1 | 2 |\n\n[сайт](https://example.org)"));
    expect(screen.getByRole("table")).toBeInTheDocument();
    expect(screen.getAllByRole("columnheader").map((cell) => cell.textContent)).toEqual(["А", "Б"]);
    const link = screen.getByRole("link", { name: "сайт" });
    expect(link).toHaveAttribute("target", "_blank");
    expect(link).toHaveAttribute("rel", "noopener noreferrer");
  });

  it("never runs raw HTML: scripts are dropped and event handlers stripped", () => {
    const ran = vi.fn();
    (window as unknown as { ran: () => void }).ran = ran;
    const { container } = renderLive(
      noteElement,
      note(
        'До <script>window.ran()</script> <img src="x" onerror="window.ran()"> ' +
          '<a href="javascript:window.ran()">ссылка</a> <b onclick="window.ran()">после</b>',
      ),
    );
    expect(container.querySelector("script")).toBeNull();
    expect(container.querySelector("[onerror], [onclick]")).toBeNull();
    expect(container.querySelector("a")?.getAttribute("href") ?? "").not.toMatch(/javascript/i);
    expect(container).toHaveTextContent("До ссылка после");
    expect(container).not.toHaveTextContent("window.ran");
    expect(ran).not.toHaveBeenCalled();
  });

  it.each([
    ["live field", "", "Содержимое не задано..."],
    ["preview", "", "Содержимое будет отображено здесь..."],
  ])("the %s of an empty note shows a hint", (where, content, hint) => {
    if (where === "preview") renderPreview(noteElement, note(content));
    else renderLive(noteElement, note(content));
    expect(screen.getByText(hint).tagName).toBe("EM");
  });

  it("gives its content as the initial value", () => {
    expect(noteElement.getInitialValue?.(note("# Памятка"))).toBe("# Памятка");
    expect(noteElement.getInitialValue?.(note(""))).toBe("");
  });
});
