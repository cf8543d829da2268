import { act, fireEvent, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { element, renderLive } from "@/test/renderElement";
import { textElement } from "./textElement";

const field = (fields = {}) => element({ type: "text", id: "t1", name: "Показание", ...fields });

beforeEach(() => localStorage.clear());

describe("typing", () => {
  it("turns decimal commas into points and reports every change", async () => {
    const { changes } = renderLive(textElement, field());
    await userEvent.type(screen.getByRole("textbox", { name: "Показание" }), "3,14");
    expect(changes).toHaveBeenLastCalledWith("3.14");
    expect(screen.getByRole("textbox")).toHaveValue("3.14");
    expect(localStorage.getItem("text_t1")).toBeNull();
  });

  it("marks a required caption and names the field by its label when it has no caption", () => {
    renderLive(textElement, field({ name: "", label: "Номер", required: true }));
    expect(screen.getByRole("textbox", { name: "Номер" })).toBeRequired();
  });
});

describe("autosave", () => {
  it("is off at first; switching it on stores the text, typing keeps storing, off removes it", async () => {
    renderLive(textElement, field());
    const toggle = screen.getByRole("button", { name: "Автосохранение" });
    expect(toggle).toHaveAttribute("aria-pressed", "false");
    await userEvent.type(screen.getByRole("textbox"), "12");
    await userEvent.click(toggle);
    expect(toggle).toHaveAttribute("aria-pressed", "true");
    expect(localStorage.getItem("text_t1")).toBe("12");
    await userEvent.type(screen.getByRole("textbox"), ",5");
    expect(localStorage.getItem("text_t1")).toBe("12.5");
    await userEvent.click(toggle);
    expect(localStorage.getItem("text_t1")).toBeNull();
  });

  it("comes back on when the field opens with a kept text, and reports that text", () => {
    localStorage.setItem("text_t1", "42");
    const { changes } = renderLive(textElement, field());
    expect(screen.getByRole("textbox")).toHaveValue("42");
    expect(screen.getByRole("button", { name: "Автосохранение" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    expect(changes).toHaveBeenCalledWith("42");
  });

  it("explains its state in a tooltip", async () => {
    renderLive(textElement, field());
    await userEvent.hover(screen.getByRole("button", { name: "Автосохранение" }));
    expect(screen.getByRole("tooltip")).toHaveTextContent(
      "Автосохранение выключеноНажмите, чтобы включить автосохранение",
    );
    await userEvent.click(screen.getByRole("button", { name: "Автосохранение" }));
    expect(screen.getByRole("tooltip")).toHaveTextContent(
      "Автосохранение включеноЗначение сохраняется в браузере",
    );
  });

  it("is not offered for an element without an id, and a refusing storage breaks nothing", async () => {
    renderLive(textElement, field({ id: "" }));
    expect(screen.queryByRole("button", { name: "Автосохранение" })).toBeNull();

    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(textElement.getInitialValue?.(field())).toBe("");
    expect(warn).toHaveBeenCalledWith("Failed to get from localStorage:", expect.any(Error));
    vi.restoreAllMocks();
  });

  it("gives the kept text as the initial value", () => {
    localStorage.setItem("text_t1", "7");
    expect(textElement.getInitialValue?.(field())).toBe("7");
    expect(textElement.getInitialValue?.(field({ id: "other" }))).toBe("");
  });
});

describe("+1", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function pressPlusOne() {
    fireEvent.click(screen.getByRole("button", { name: "Увеличить на 1" }));
  }

  it.each([
    ["9", "10"],
    ["", "1"],
    ["abc", "1"],
    ["2.5", "3.5"],
  ])("on %j ends with %s, reported once and stored with autosave on", (start, end) => {
    if (start) localStorage.setItem("text_t1", start);
    const { changes } = renderLive(textElement, field({ showIncrementButton: true }), start);
    changes.mockClear();
    pressPlusOne();
    expect(screen.getByRole("textbox")).toHaveAttribute("readonly");
    act(() => vi.advanceTimersByTime(700));
    expect(changes.mock.calls).toEqual([[end]]);
    expect(screen.getByRole("textbox")).toHaveValue(end);
    expect(screen.getByRole("textbox")).not.toHaveAttribute("readonly");
    if (start) expect(localStorage.getItem("text_t1")).toBe(end);
  });

  it("rolls the digits on screen and ignores presses meanwhile", () => {
    const { changes } = renderLive(textElement, field({ showIncrementButton: true }), "9");
    pressPlusOne();
    act(() => vi.advanceTimersByTime(32));
    expect(screen.getByRole("textbox")).toHaveValue("9");
    act(() => vi.advanceTimersByTime(300));
    // Halfway, the tens have rolled up to 1 and the units are on their way down from 9 to 0.
    expect(screen.getByRole<HTMLInputElement>("textbox").value).toMatch(/^1[1-8]$/);
    pressPlusOne();
    act(() => vi.advanceTimersByTime(400));
    expect(changes.mock.calls).toEqual([["10"]]);
  });

  it("shows a text without a number unchanged while the counter runs", () => {
    renderLive(textElement, field({ showIncrementButton: true }), "abc");
    pressPlusOne();
    act(() => vi.advanceTimersByTime(300));
    expect(screen.getByRole("textbox")).toHaveValue("abc");
  });

  it("is there only when the element asks for it", () => {
    renderLive(textElement, field());
    expect(screen.queryByRole("button", { name: "Увеличить на 1" })).toBeNull();
  });
});
