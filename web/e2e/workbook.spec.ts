import type { APIRequestContext, Locator, Page } from "@playwright/test";
import { OwnTemplates } from "./backendRecords";
import { expect, logInThroughPage, test } from "./fixtures";
import { FIXTURES } from "./protocolTemplates";
import { cell, saveButton, sheet, typeInto } from "./sheetGrid";

const SCALES_FILE = `${FIXTURES}vesy_xw.xlsx`;
const MANOMETER_FILE = `${FIXTURES}manometr_lo.xlsx`;

const BLUE_HIGHLIGHT = "rgb(191, 219, 254)";
const GREEN_HIGHLIGHT = "rgb(187, 247, 208)";
const MODIFIED_YELLOW = "rgb(254, 240, 138)";

const templates = new OwnTemplates();

const formulaBar = (page: Page) => page.getByRole("textbox", { name: "Строка формул" });

async function openEditor(page: Page, id: string): Promise<void> {
  await page.goto(`/templates/${id}/edit`);
  await expect(page.getByRole("heading", { name: "Редактор шаблонов" })).toBeVisible();
  await expect(cell(page, "L", "A1")).toBeVisible();
}

async function uploadFile(page: Page, path: string): Promise<void> {
  await page.getByRole("button", { name: "Шаблон", exact: true }).click();
  await page.getByLabel("Excel файл шаблона").setInputFiles(path);
  await expect(page.getByRole("button", { name: "Шаблон", exact: true })).toBeEnabled();
  await page.keyboard.press("Escape");
}

// One press saves: the recalculation that follows an edit changes no content, so the button
// keeps reading "Сохранено" once it has settled.
async function saveAll(page: Page): Promise<void> {
  await saveButton(page).click();
  await expect(saveButton(page)).toHaveAccessibleName("Сохранено");
  await expect(
    page.getByRole("status").filter({ hasText: /^(Расчет|Сохранение|Загрузка)\.\.\.$/ }),
  ).toHaveCount(0);
  await expect(saveButton(page)).toHaveAccessibleName("Сохранено");
}

async function backgroundOf(locator: Locator): Promise<string> {
  return locator.evaluate((element) => getComputedStyle(element).backgroundColor);
}

async function savedSheets(request: APIRequestContext, templateId: string) {
  const response = await request.get("/api/sheets/");
  const { sheets } = (await response.json()) as {
    sheets: { name: string; template_id: string; cells: Record<string, unknown> }[];
  };
  return Object.fromEntries(
    sheets
      .filter((saved) => String(saved.template_id) === String(templateId))
      .map((saved) => [saved.name, saved.cells]),
  );
}

test.afterEach(async ({ context }) => templates.deleteAll(context.request));

test.beforeEach(async ({ page, context }) => {
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  await logInThroughPage(page);
});

test("an uploaded file fills the report sheet with its cells and merged areas", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Весы");
  await openEditor(page, id);
  await page.getByRole("button", { name: "Шаблон", exact: true }).click();
  const filePanel = page.getByRole("dialog", { name: "Excel файл" });
  await expect(filePanel.getByRole("button", { name: "Загрузить файл" })).toBeVisible();
  await page.keyboard.press("Escape");

  await uploadFile(page, SCALES_FILE);
  await expect(cell(page, "L", "B1")).toHaveText("ПРОТОКОЛ ПОВЕРКИ № 0982/24");
  await expect(cell(page, "L", "C12")).toHaveText("20.4");
  // B1:J1 is one merged area: B1 is drawn over nine columns, C1 is not drawn at all.
  const merged = await cell(page, "L", "B1").boundingBox();
  const single = await cell(page, "L", "A1").boundingBox();
  expect(merged?.width).toBeCloseTo((single?.width ?? 0) * 9, 0);
  // Screen readers walk the grid by its rows: A1 and the merged B1 stand in the first.
  const firstRow = sheet(page, "L")
    .getByRole("row")
    .filter({ has: page.getByRole("gridcell", { name: "A1", exact: true }) });
  await expect(firstRow).toHaveAttribute("aria-rowindex", "1");
  await expect(firstRow.getByRole("gridcell", { name: "B1", exact: true })).toHaveText(
    "ПРОТОКОЛ ПОВЕРКИ № 0982/24",
  );
  await expect(cell(page, "L", "C1")).toHaveCount(0);
  // A23:B24 spans two rows.
  const tall = await cell(page, "L", "A23").boundingBox();
  expect(tall?.height).toBeCloseTo((single?.height ?? 0) * 2, 0);

  await page.getByRole("button", { name: "Шаблон", exact: true }).click();
  await expect(page.getByText("vesy_xw.xlsx")).toBeVisible();
  await expect(page.getByRole("button", { name: "Заменить файл" })).toBeVisible();
});

test("a long template name is cut in the header, whose title keeps one line", async ({ page }) => {
  const name = "Весы неавтоматического действия электронные лабораторные высокого класса точности";
  await openEditor(page, await templates.create(page.request, name));
  const lineBoxes = await page
    .getByRole("heading", { name: "Редактор шаблонов" })
    .evaluate((heading) => {
      const range = document.createRange();
      range.selectNodeContents(heading);
      return new Set([...range.getClientRects()].map((rect) => rect.top)).size;
    });
  expect(lineBoxes).toBe(1);
  await expect(page.getByTitle(new RegExp(`^${name}`))).toBeVisible();
});

test("a formula takes references by clicks, highlights them and computes", async ({ page }) => {
  const id = await templates.create(page.request, "Формула");
  await openEditor(page, id);
  await uploadFile(page, SCALES_FILE);
  await expect(cell(page, "L", "C12")).toHaveText("20.4");

  await cell(page, "R", "A1").click();
  await page.keyboard.type("=");
  await cell(page, "L", "C12").click();
  await page.keyboard.type("+");
  await cell(page, "R", "B1").click();
  const editor = page.getByRole("textbox", { name: "Содержимое ячейки A1" });
  await expect(editor).toHaveValue("=L!C12+B1");
  await expect(formulaBar(page)).toHaveValue("=L!C12+B1");
  await expect(editor).toBeFocused();
  await expect.poll(() => backgroundOf(cell(page, "L", "C12"))).toBe(BLUE_HIGHLIGHT);
  await expect.poll(() => backgroundOf(cell(page, "R", "B1"))).toBe(GREEN_HIGHLIGHT);
  await page.keyboard.type("*2");
  await page.keyboard.press("Enter");

  await expect(cell(page, "R", "A1")).toHaveText("20.4");
  await typeInto(page, "R", "B1", "5");
  await expect(cell(page, "R", "A1")).toHaveText("30.4");
  await expect.poll(() => backgroundOf(cell(page, "L", "C12"))).not.toBe(BLUE_HIGHLIGHT);
  await cell(page, "R", "A1").click();
  await expect(formulaBar(page)).toHaveValue("=L!C12+B1*2");

  // The same from the formula bar: it keeps the focus, and Enter there moves down.
  await cell(page, "R", "A3").click();
  await formulaBar(page).click();
  await page.keyboard.insertText("=");
  await cell(page, "L", "C12").click();
  await expect(formulaBar(page)).toHaveValue("=L!C12");
  await expect(formulaBar(page)).toBeFocused();
  await page.keyboard.insertText("-1");
  await page.keyboard.press("Enter");
  await expect(cell(page, "R", "A3")).toHaveText("19.4");
  await expect(cell(page, "R", "A4")).toHaveAttribute("aria-selected", "true");
});

test("a copied block pastes its computed values elsewhere", async ({ page }) => {
  const id = await templates.create(page.request, "Копия");
  await openEditor(page, id);
  await typeInto(page, "R", "A1", "3");
  await typeInto(page, "R", "B1", "=A1*2");
  await typeInto(page, "R", "A2", "текст");
  await expect(cell(page, "R", "B1")).toHaveText("6");

  await cell(page, "R", "A1").click();
  await cell(page, "R", "B2").click({ modifiers: ["Shift"] });
  await page.keyboard.press("ControlOrMeta+c");
  await expect
    .poll(() => page.evaluate(() => navigator.clipboard.readText()))
    .toBe("3\t6\nтекст\t");
  await expect.poll(() => backgroundOf(cell(page, "R", "A1"))).toBe("rgba(34, 197, 94, 0.1)");

  await cell(page, "R", "D5").click();
  await page.keyboard.press("ControlOrMeta+v");
  await expect(cell(page, "R", "D5")).toHaveText("3");
  await expect(cell(page, "R", "E5")).toHaveText("6");
  await expect(cell(page, "R", "D6")).toHaveText("текст");
  // The value was pasted, not the formula.
  await cell(page, "R", "E5").click();
  await expect(formulaBar(page)).toHaveValue("6");

  await cell(page, "R", "A2").click();
  await page.keyboard.press("ControlOrMeta+x");
  await expect(cell(page, "R", "A2")).toHaveText("");
  await cell(page, "R", "A10").click();
  await page.keyboard.press("ControlOrMeta+v");
  await expect(cell(page, "R", "A10")).toHaveText("текст");

  // A block selected by dragging takes the keys at once, also when the focus was elsewhere.
  await saveButton(page).click();
  await cell(page, "R", "D5").hover();
  await page.mouse.down();
  await cell(page, "R", "E5").hover();
  await page.mouse.up();
  await page.keyboard.press("ControlOrMeta+c");
  await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe("3\t6");
  await page.keyboard.press("Delete");
  await expect(cell(page, "R", "D5")).toHaveText("");
  await expect(cell(page, "R", "E5")).toHaveText("");
});

test("saved changes come back over the file after a reload, marked where they differ", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Сохранение");
  await openEditor(page, id);
  await uploadFile(page, SCALES_FILE);
  await expect(cell(page, "L", "C12")).toHaveText("20.4");
  await typeInto(page, "L", "C12", "21.5");
  await typeInto(page, "R", "A1", "=L!C12*2");
  await expect(cell(page, "R", "A1")).toHaveText("43");
  await expect.poll(() => backgroundOf(cell(page, "L", "C12"))).toBe(MODIFIED_YELLOW);

  await saveAll(page);
  expect(await savedSheets(page.request, id)).toEqual({
    L: { C12: 21.5 },
    R: { A1: "=L!C12*2" },
  });

  await page.reload();
  await expect(cell(page, "L", "C12")).toHaveText("21.5");
  await expect(cell(page, "R", "A1")).toHaveText("43");
  await expect.poll(() => backgroundOf(cell(page, "L", "C12"))).toBe(MODIFIED_YELLOW);
  await expect.poll(() => backgroundOf(cell(page, "L", "C5"))).not.toBe(MODIFIED_YELLOW);
  await expect(cell(page, "L", "B1")).toHaveText("ПРОТОКОЛ ПОВЕРКИ № 0982/24");
});

test("a change undone back to the file's content is saved as no change", async ({ page }) => {
  const id = await templates.create(page.request, "Отмена");
  await openEditor(page, id);
  await uploadFile(page, SCALES_FILE);
  await typeInto(page, "L", "C12", "21.5");
  await saveAll(page);
  expect(await savedSheets(page.request, id)).toEqual({ L: { C12: 21.5 } });

  await typeInto(page, "L", "C12", "20.4");
  await saveAll(page);
  expect(await savedSheets(page.request, id)).toEqual({ L: {} });
  await page.reload();
  await expect(cell(page, "L", "C12")).toHaveText("20.4");
  await expect.poll(() => backgroundOf(cell(page, "L", "C12"))).not.toBe(MODIFIED_YELLOW);
});

test("a failed save keeps the edits, shows the error and saves again on retry", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Ошибка сохранения");
  await openEditor(page, id);
  await typeInto(page, "L", "B2", "7");
  // The backend refuses sheets of a template that no longer exists.
  await templates.delete(page.request, id);

  await saveButton(page).click();
  await expect(page.getByRole("alert", { name: /^Ошибка: / })).toHaveText("Ошибка");
  await expect(saveButton(page)).toHaveAccessibleName("Повторить");
  await expect(saveButton(page)).toHaveAttribute("title", "Повторить сохранение");
  await expect(cell(page, "L", "B2")).toHaveText("7");

  const retried = page.waitForRequest(
    (request) => request.method() === "POST" && request.url().endsWith("/api/sheets/"),
  );
  await saveButton(page).click();
  await retried;
  await expect(page.getByRole("alert", { name: /^Ошибка: / })).toBeVisible();
  await page.getByRole("button", { name: "Скрыть ошибку сохранения" }).click();
  await expect(page.getByRole("alert")).toHaveCount(0);
  await expect(saveButton(page)).toHaveAccessibleName("Сохранить");
  await expect(saveButton(page)).toHaveAttribute("title", "Есть несохраненные изменения");
  await expect(cell(page, "L", "B2")).toHaveText("7");
});

test("replacing the file shows the new name and cells", async ({ page }) => {
  const id = await templates.create(page.request, "Замена");
  await openEditor(page, id);
  await uploadFile(page, SCALES_FILE);
  await expect(cell(page, "L", "B1")).toHaveText("ПРОТОКОЛ ПОВЕРКИ № 0982/24");

  // An edit not yet saved is saved before the new file makes the grid anew.
  await typeInto(page, "R", "A1", "=L!A1");
  await expect(cell(page, "R", "A1")).toHaveText("");

  await uploadFile(page, MANOMETER_FILE);
  await expect(cell(page, "L", "A1")).toHaveText("ПРОТОКОЛ ПОВЕРКИ № 0417/24");
  await expect(cell(page, "R", "A1")).toHaveText("ПРОТОКОЛ ПОВЕРКИ № 0417/24");
  expect(await savedSheets(page.request, id)).toEqual({ R: { A1: "=L!A1" } });
  await expect(cell(page, "L", "C4")).toHaveText("Манометр показывающий МП-100");
  await page.getByRole("button", { name: "Шаблон", exact: true }).click();
  await expect(page.getByText("manometr_lo.xlsx")).toBeVisible();
});

test("a header link saves unsaved changes before it leaves; the back arrow does not", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Уход");
  await page.goto("/templates");
  await openEditor(page, id);
  await typeInto(page, "R", "B5", "7");
  await expect(cell(page, "R", "B5")).toHaveText("7");
  await page.getByRole("button", { name: "Создать протокол" }).click();
  await expect(page).toHaveURL(new RegExp(`/templates/${id}/protocols$`));
  expect(await savedSheets(page.request, id)).toEqual({ R: { B5: 7 } });

  await openEditor(page, id);
  await expect(cell(page, "R", "B5")).toHaveText("7");
  await typeInto(page, "R", "B6", "8");
  // Opened by its address, the editor has nothing of the application behind it: Back leads to
  // the list rather than out of Kalvor.
  await page.getByRole("button", { name: "Назад" }).click();
  await expect(page).toHaveURL(/\/templates$/);
  expect(await savedSheets(page.request, id)).toEqual({ R: { B5: 7 } });
});

test("the keyboard selects, edits, clears and moves through the sheet", async ({ page }) => {
  const id = await templates.create(page.request, "Клавиатура");
  await openEditor(page, id);
  await sheet(page, "R").focus();
  await page.keyboard.press("ArrowDown");
  await expect(cell(page, "R", "A1")).toHaveAttribute("aria-selected", "true");
  await page.keyboard.type("12");
  await page.keyboard.press("Tab");
  await page.keyboard.type("=A1+1");
  await page.keyboard.press("Enter");
  await expect(cell(page, "R", "B1")).toHaveText("13");
  await expect(cell(page, "R", "B1")).toHaveAttribute("aria-selected", "true");

  await page.keyboard.press("F2");
  await page.keyboard.press("Escape");
  await expect(cell(page, "R", "B1")).toHaveText("13");
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("Delete");
  await expect(cell(page, "R", "A1")).toHaveText("");
  await expect(cell(page, "R", "B1")).toHaveText("1");

  await page.keyboard.press("ControlOrMeta+a");
  await page.keyboard.press("Delete");
  await expect(cell(page, "R", "B1")).toHaveText("");

  // The formula bar edits the selected cell; Enter there moves down.
  await formulaBar(page).click();
  await page.keyboard.type("из строки");
  await page.keyboard.press("Enter");
  await expect(cell(page, "R", "A1")).toHaveText("из строки");
  await expect(cell(page, "R", "A2")).toHaveAttribute("aria-selected", "true");
});

test("closing the tab asks first while edits are unsaved, and not once they are saved", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Закрытие");
  await openEditor(page, id);
  await typeInto(page, "R", "A1", "1");
  // The page asks before closing from the moment it shows the edit as unsaved.
  await expect(saveButton(page)).toHaveAccessibleName("Сохранить");
  const asked = new Promise<string>((resolve) =>
    page.once("dialog", (dialog) => {
      resolve(dialog.type());
      void dialog.dismiss();
    }),
  );
  await page.close({ runBeforeUnload: true });
  expect(await asked).toBe("beforeunload");
  await expect(cell(page, "R", "A1")).toHaveText("1");

  await saveAll(page);
  page.on("dialog", (dialog) => {
    throw new Error(`asked again after the save: ${dialog.type()}`);
  });
  const closed = page.waitForEvent("close");
  await page.close({ runBeforeUnload: true });
  await closed;
});

test("texts run over empty neighbours; columns and the divider resize within their limits", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Ширина");
  await openEditor(page, id);
  const long = "Очень длинный текст, который не помещается в одну ячейку";
  await typeInto(page, "L", "A1", long);
  const text = cell(page, "L", "A1").getByText(long);
  const cellBox = await cell(page, "L", "A1").boundingBox();
  expect((await text.boundingBox())?.width).toBeGreaterThan(cellBox?.width ?? 0);
  await typeInto(page, "L", "B1", "x");
  expect((await text.boundingBox())?.width).toBeLessThan(cellBox?.width ?? 0);

  const handle = sheet(page, "L").getByRole("separator", { name: "Ширина столбца A" });
  const handleBox = await handle.boundingBox();
  if (!handleBox) throw new Error("the resize handle is not on screen");
  await page.mouse.move(handleBox.x + 2, handleBox.y + 5);
  await page.mouse.down();
  await page.mouse.move(handleBox.x + 60, handleBox.y + 5, { steps: 4 });
  await page.mouse.up();
  await expect.poll(async () => (await cell(page, "L", "A1").boundingBox())?.width).toBe(154);
  await handle.focus();
  for (let n = 0; n < 12; n++) await page.keyboard.press("ArrowLeft");
  await expect.poll(async () => (await cell(page, "L", "A1").boundingBox())?.width).toBe(60);

  const divider = page.getByRole("separator", { name: "Граница между листами" });
  await divider.focus();
  for (let n = 0; n < 10; n++) await page.keyboard.press("ArrowRight");
  await expect(divider).toHaveAttribute("aria-valuenow", "80");
  const dividerBox = await divider.boundingBox();
  if (!dividerBox) throw new Error("the divider is not on screen");
  await page.mouse.move(dividerBox.x + 4, dividerBox.y + 50);
  await page.mouse.down();
  await page.mouse.move(5, dividerBox.y + 50, { steps: 5 });
  await page.mouse.up();
  await expect(divider).toHaveAttribute("aria-valuenow", "20");
});

test("an editor address of a template that does not exist leads to the list", async ({ page }) => {
  await page.goto("/templates/999999/edit");
  await expect(page).toHaveURL(/\/templates$/);
  // The address was replaced, so Back does not return to it.
  await page.goBack();
  await expect(page).not.toHaveURL(/\/edit$/);
});

test("a file the backend cannot read leaves the grid as it was and says so", async ({ page }) => {
  const id = await templates.create(page.request, "Битый файл");
  await openEditor(page, id);
  await uploadFile(page, SCALES_FILE);
  await expect(cell(page, "L", "B1")).toHaveText("ПРОТОКОЛ ПОВЕРКИ № 0982/24");

  await page.getByRole("button", { name: "Шаблон", exact: true }).click();
  await page.getByLabel("Excel файл шаблона").setInputFiles({
    name: "broken.xlsx",
    mimeType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    buffer: Buffer.from("это не Excel"),
  });
  await expect(page.locator('[data-toast-type="error"]')).toHaveText(
    "Ошибка при загрузке Excel файла на сервер",
  );
  await expect(page.getByRole("button", { name: "Заменить файл" })).toBeEnabled();
  await expect(page.getByText("vesy_xw.xlsx")).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(cell(page, "L", "B1")).toHaveText("ПРОТОКОЛ ПОВЕРКИ № 0982/24");
});
