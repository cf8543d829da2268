import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { SuggestionInput } from "./SuggestionInput";

const INSTRUMENTS = ["Амперметр", "Вольтметр", "Мегаомметр"];

function Field({ initial = "", suggestions = INSTRUMENTS }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <SuggestionInput label="Прибор" value={value} onChange={setValue} suggestions={suggestions} />
      <button type="button">снаружи</button>
    </>
  );
}

const input = () => screen.getByRole("combobox", { name: "Прибор" });
const rows = () => screen.queryAllByRole("option").map((row) => row.textContent);
const highlighted = () =>
  screen.queryAllByRole("option").find((row) => row.getAttribute("aria-selected") === "true")
    ?.textContent;

it.each([
  ["ОМ", ["Мегаомметр"]],
  [" ", INSTRUMENTS],
  ["метр", INSTRUMENTS],
  ["метр ", []],
])("the value %j offers %j", async (value, offered) => {
  render(<Field initial={value} />);
  await userEvent.click(input());
  expect(rows()).toEqual(offered);
});

it("ArrowUp from no row takes the last, and Enter chooses it and closes the list", async () => {
  render(<Field initial="ОМ" />);
  await userEvent.click(input());
  await userEvent.keyboard("{ArrowUp}");
  expect(highlighted()).toBe("Мегаомметр");
  await userEvent.keyboard("{Enter}");
  expect(input()).toHaveValue("Мегаомметр");
  expect(rows()).toEqual([]);
  expect(input()).not.toHaveFocus();
});

it("arrows go round the rows, and typing clears the highlight", async () => {
  render(<Field />);
  await userEvent.click(input());
  await userEvent.keyboard("{ArrowDown}");
  expect(highlighted()).toBe("Амперметр");
  await userEvent.keyboard("{ArrowUp}");
  expect(highlighted()).toBe("Мегаомметр");
  await userEvent.keyboard("{ArrowDown}");
  expect(highlighted()).toBe("Амперметр");
  await userEvent.keyboard("м");
  expect(rows()).toEqual(INSTRUMENTS);
  expect(highlighted()).toBeUndefined();
  await userEvent.keyboard("{Enter}");
  expect(input()).toHaveValue("м");
  expect(rows()).toEqual(INSTRUMENTS);
});

it("Escape and a press outside close the list; clearing empties and reopens it", async () => {
  render(<Field initial="Вольт" />);
  await userEvent.click(input());
  await userEvent.keyboard("{Escape}");
  expect(rows()).toEqual([]);
  expect(input()).not.toHaveFocus();
  await userEvent.click(screen.getByRole("button", { name: "Показать подсказки" }));
  expect(rows()).toEqual(["Вольтметр"]);
  await userEvent.click(screen.getByRole("button", { name: "снаружи" }));
  expect(rows()).toEqual([]);
  await userEvent.click(screen.getByRole("button", { name: "Стереть текст" }));
  expect(input()).toHaveValue("");
  expect(input()).toHaveFocus();
  expect(rows()).toEqual(INSTRUMENTS);
});

it("a row clicked is chosen", async () => {
  render(<Field />);
  await userEvent.click(input());
  await userEvent.click(screen.getByRole("option", { name: "Вольтметр" }));
  expect(input()).toHaveValue("Вольтметр");
  expect(rows()).toEqual([]);
});

it("never opens a list without suggestions, and keys then do nothing", async () => {
  render(<Field suggestions={[]} />);
  await userEvent.click(input());
  await userEvent.keyboard("{ArrowDown}{Enter}");
  expect(screen.queryByRole("listbox")).toBeNull();
  expect(input()).toHaveAttribute("aria-expanded", "false");
});
