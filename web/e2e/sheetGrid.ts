// The workbook editor's two sheets and its save button, shared by the tests that edit a workbook.
import type { Page } from "@playwright/test";

type SheetLetter = "L" | "R";

export const sheet = (page: Page, letter: SheetLetter) =>
  page.getByRole("grid", { name: new RegExp(`^Лист ${letter}`) });

export const cell = (page: Page, letter: SheetLetter, address: string) =>
  sheet(page, letter).getByRole("gridcell", { name: address, exact: true });

// One button saves, reads "Сохранено" once all is saved and offers to try again after a failure.
export const saveButton = (page: Page) =>
  page.getByRole("button", { name: /^(Сохранить|Сохранено|Повторить)$/ });

// Playwright types characters outside the US layout without key presses, so the edit is opened
// with F2 first; typing a character to start an edit is covered by the workbook's keyboard test.
export async function typeInto(page: Page, letter: SheetLetter, address: string, text: string) {
  await cell(page, letter, address).click();
  await page.keyboard.press("F2");
  await page.keyboard.press("ControlOrMeta+a");
  await page.keyboard.insertText(text);
  await page.keyboard.press("Enter");
}
