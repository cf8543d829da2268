// One laboratory's day through every page, as its people click it: an administrator builds a
// template from an empty catalogue, a member of staff fills it in, downloads the protocol, finds it
// again in the archive and adds a standard that the form then offers.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Locator, Page } from "@playwright/test";
import { dayFromNow, posted } from "./backendRecords";
import { expect, logInThroughPage, test } from "./fixtures";
import { FIXTURES, readWithOpenpyxl } from "./protocolTemplates";
import { cell, saveButton, typeInto } from "./sheetGrid";

const unique = `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;
const names = {
  group: `Весы лабораторные ${unique}`,
  template: `Весы ВЛТЭ ${unique}`,
  attribute: `Тип прибора ${unique}`,
  laboratory: `Лаборатория ${unique}`,
  standard: `ГЭ-${unique}`,
  standardName: `Гиря эталонная ${unique}`,
  addedStandard: `ТГ-${unique}`,
  addedStandardName: `Термогигрометр ${unique}`,
};
const CONCLUSION = "Весы пригодны к применению";

// What the demo seed gives a new laboratory: an attribute definition, a laboratory with its
// condition types and a standard. The harness starts on an empty store.
async function seedLaboratory(page: Page): Promise<void> {
  await posted(page.request, "/api/attributes/", { name: names.attribute, is_required: false });
  await posted(page.request, "/api/laboratories/", {
    name: names.laboratory,
    condition_types: [
      { id: "temperature", name: "Температура", unit: "°C" },
      { id: "humidity", name: "Влажность", unit: "%" },
    ],
  });
  await posted(page.request, "/api/standards/", {
    name: names.standardName,
    protocol_name: names.standard,
    registry_number: "41520-09",
    range: "1 кг",
    accuracy: "класс F1",
    valid_until: dayFromNow(365),
  });
}

async function createGroupAndTemplate(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Новая группа" }).click();
  const groupDialog = page.getByRole("dialog", { name: "Создать новую группу" });
  await groupDialog.getByLabel("Название").fill(names.group);
  await groupDialog.getByRole("button", { name: "Создать" }).click();
  await expect(groupDialog).toBeHidden();

  await page.getByRole("button", { name: `Создать шаблон в группе ${names.group}` }).click();
  const dialog = page.getByRole("dialog", { name: "Создать новый шаблон" });
  await dialog.getByLabel("Название шаблона").fill(names.template);
  await dialog.getByLabel(names.attribute).fill("Электронные");
  await dialog.getByRole("button", { name: "Создать" }).click();
  await expect(dialog).toBeHidden();
}

// The catalogue draws only the cards near the window: the search brings this one into view.
async function openProtocolPageFromCatalogue(page: Page): Promise<void> {
  await page.getByRole("combobox", { name: "Поиск по названию" }).fill(names.template);
  await page.getByRole("link", { name: names.template }).click();
  await expect(page.getByRole("heading", { name: "Создание протокола" })).toBeVisible();
}

async function buildWorkbook(page: Page): Promise<void> {
  await expect(page.getByRole("heading", { name: "Редактор шаблонов" })).toBeVisible();
  await page.getByRole("button", { name: "Шаблон", exact: true }).click();
  await page.getByLabel("Excel файл шаблона").setInputFiles(join(FIXTURES, "vesy_xw.xlsx"));
  await expect(cell(page, "L", "B1")).toContainText("ПРОТОКОЛ ПОВЕРКИ");
  await page.keyboard.press("Escape");

  await typeInto(page, "R", "A1", '="Протокол "+L!C7');
  await typeInto(page, "R", "A2", "A1:J27");
  await typeInto(page, "R", "B1", "=L!C12*2");
  await typeInto(page, "L", "C26", "=R!B1");
  const save = saveButton(page);
  // A recalculation that settles after the save began counts as a change again.
  await expect(async () => {
    await save.click();
    await expect(save).toHaveAccessibleName("Сохранено", { timeout: 1000 });
  }).toPass();
}

async function startElement(page: Page, kind: string, label: string, cells: string[]) {
  await page.getByRole("button", { name: "Добавить", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Добавить новый элемент" });
  await dialog.getByLabel("Тип элемента").click();
  await page.getByRole("option", { name: kind, exact: true }).click();
  await dialog.getByLabel("Подпись").fill(label);
  for (const [index, address] of cells.entries()) {
    await dialog.getByRole("button", { name: "Добавить ячейку" }).click();
    await dialog.getByLabel(`Адрес ячейки ${index + 1}`).fill(address);
  }
  return dialog;
}

async function finishElement(page: Page, dialog: Locator, label: string) {
  await dialog.getByRole("button", { name: "Добавить элемент" }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByRole("button", { name: `Элемент «${label}»`, exact: true })).toBeVisible();
}

async function addOptions(dialog: Locator, button: string, placeholder: string, texts: string[]) {
  for (const [index, text] of texts.entries()) {
    await dialog.getByRole("button", { name: button, exact: true }).click();
    await dialog.getByLabel(`Значение ${index + 1}`).fill(text);
    await dialog.getByLabel(`${placeholder} ${index + 1}`).fill(text);
  }
}

async function pickFromSelect(page: Page, trigger: Locator, option: string | RegExp) {
  await trigger.click();
  await page.getByRole("option", { name: option }).click();
}

async function designForm(page: Page): Promise<void> {
  await expect(page.getByRole("heading", { name: "Редактор интерфейса" })).toBeVisible();
  await finishElement(
    page,
    await startElement(page, "Текстовое поле", "Заводской номер", ["C7"]),
    "Заводской номер",
  );
  await finishElement(
    page,
    await startElement(page, "Текстовое поле", "Температура", ["C12"]),
    "Температура",
  );

  const owner = await startElement(page, "Выпадающий список", "Владелец", ["C8"]);
  await addOptions(owner, "Добавить", "Подпись", ["ООО «Весы»", "ИП Сидоров П. П."]);
  await finishElement(page, owner, "Владелец");

  const conclusion = await startElement(page, "Группа кнопок", "Заключение", ["C23"]);
  await addOptions(conclusion, "Добавить кнопку", "Текст кнопки", [CONCLUSION, "Непригодны"]);
  await finishElement(page, conclusion, "Заключение");

  await finishElement(
    page,
    await startElement(page, "Выбор эталонов", "Эталоны", ["A29"]),
    "Эталоны",
  );

  const conditions = await startElement(page, "Условия поверки", "Условия", ["C9", "F12"]);
  await pickFromSelect(page, conditions.getByLabel("Лаборатория"), names.laboratory);
  await pickFromSelect(page, conditions.getByLabel("Ячейка: Дата поверки"), /C9$/);
  await pickFromSelect(page, conditions.getByLabel("Ячейка: Влажность"), /F12$/);
  await finishElement(page, conditions, "Условия");

  await expect(page.getByRole("button", { name: "Сохранено" })).toBeVisible();
}

async function chooseStandard(page: Page, protocolName: string, fullName: string): Promise<void> {
  await page.getByRole("button", { name: "Настроить" }).first().click();
  const picker = page.getByRole("dialog", { name: /Измерительные эталоны/ });
  await picker.getByRole("button", { name: new RegExp(`^${protocolName}`) }).click();
  await picker.getByRole("button", { name: "Сохранить" }).click();
  await expect(page.getByRole("list", { name: "Выбранные эталоны" })).toContainText(fullName);
}

async function fillForm(page: Page): Promise<void> {
  await page.getByRole("textbox", { name: "Заводской номер" }).fill("ЗН/777");
  await page.getByRole("textbox", { name: "Температура" }).fill("21.5");
  await pickFromSelect(page, page.getByRole("combobox", { name: "Владелец" }), "ООО «Весы»");
  await page.getByRole("button", { name: CONCLUSION }).click();
  await chooseStandard(page, names.standard, names.standardName);

  await page.getByRole("button", { name: "Настроить" }).nth(1).click();
  const entry = page.getByRole("dialog", { name: "Условия поверки" });
  await entry.getByRole("textbox", { name: /^Температура/ }).fill("20.4");
  await entry.getByRole("textbox", { name: /^Влажность/ }).fill("55");
  await entry.getByRole("button", { name: "Сохранить" }).click();
  await expect(page.getByText("Данные внесены")).toBeVisible();
}

test("a laboratory builds a template, fills it, finds the protocol and adds a standard", async ({
  page,
}, testInfo) => {
  test.setTimeout(300_000);
  await page.setViewportSize({ width: 1280, height: 900 });

  // The administrator arrives at the start page, which is the catalogue.
  await page.goto("/");
  await expect(page).toHaveURL(/\/templates$/);
  await expect(page.getByRole("heading", { name: "Карточки протоколов" })).toBeVisible();
  await logInThroughPage(page);
  await seedLaboratory(page);
  await page.reload();
  await createGroupAndTemplate(page);

  // A card leads to the protocol page, whose header leads on to both editors.
  await openProtocolPageFromCatalogue(page);
  await page.getByRole("button", { name: "Редактор шаблона" }).click();
  await expect(page).toHaveURL(/\/templates\/[^/]+\/edit$/);
  await buildWorkbook(page);
  await page.getByRole("button", { name: "Редактор интерфейса" }).click();
  await expect(page).toHaveURL(/\/templates\/[^/]+\/elements$/);
  await designForm(page);
  // A reload at the editor's address keeps the administrator there, with the saved form.
  await page.reload();
  await expect(page.getByRole("button", { name: "Элемент «Условия»", exact: true })).toBeVisible();

  // Back to the catalogue by the back arrows, and out of administrator mode.
  await page.goto("/templates");
  await page.getByRole("button", { name: "Выйти" }).click();
  await expect(page.getByRole("button", { name: "Новая группа" })).toBeVisible();
  await expect(page.getByRole("button", { name: "Выйти" })).toBeHidden();

  await openProtocolPageFromCatalogue(page);
  await fillForm(page);
  const downloading = page.waitForEvent("download");
  await page.getByRole("button", { name: "Сохранить протокол" }).click();
  const download = await downloading;
  await expect(page.getByText("Протокол создан и загружен!")).toBeVisible();
  expect(download.suggestedFilename()).toBe("Протокол ЗН_777.xlsx");
  const path = testInfo.outputPath("protocol.xlsx");
  await download.saveAs(path);
  const protocol = readWithOpenpyxl(path);
  expect(protocol.values).toMatchObject({
    C7: "ЗН/777",
    C12: 21.5,
    C8: "ООО «Весы»",
    C23: CONCLUSION,
    A29: `1. ${names.standard}`,
    F12: 55,
    C26: 43,
    B1: "ПРОТОКОЛ ПОВЕРКИ № 0982/24",
  });
  expect(protocol.printArea).toContain("$A$1:$J$27");

  // The archive, from the catalogue's header, holds the very bytes downloaded.
  await page.getByRole("button", { name: "Назад" }).click();
  await expect(page).toHaveURL(/\/templates$/);
  await page.getByRole("link", { name: "Протоколы" }).click();
  await expect(page.getByRole("heading", { name: "Протоколы" })).toBeVisible();
  const record = page.getByRole("row").filter({ hasText: names.template });
  await expect(record).toHaveCount(1);
  const again = page.waitForEvent("download");
  await record.getByRole("button", { name: /^Скачать протокол/ }).click();
  const archived = testInfo.outputPath("archived.xlsx");
  await (await again).saveAs(archived);
  expect(readFileSync(archived).equals(readFileSync(path))).toBe(true);

  // A standard added on the standards page is offered by the form at once.
  await page.goto("/templates");
  await page.getByRole("link", { name: "Эталоны" }).click();
  await expect(page.getByRole("heading", { name: "Управление эталонами" })).toBeVisible();
  await page.getByRole("button", { name: "Создать эталон" }).click();
  const created = page.getByRole("dialog", { name: "Создать эталон" });
  const fields: [string, string][] = [
    ["Название", names.addedStandardName],
    ["Протокольное название", names.addedStandard],
    ["Номер в реестре", "53505-13"],
    ["Диапазон", "от 0 до 60 °C"],
    ["Точность", "±0,5 °C"],
    ["Действует до", dayFromNow(200)],
  ];
  for (const [label, value] of fields) await created.getByLabel(label, { exact: true }).fill(value);
  await created.getByRole("button", { name: "Сохранить" }).click();
  await expect(created).toBeHidden();
  await page.goto("/templates");
  await openProtocolPageFromCatalogue(page);
  await chooseStandard(page, names.addedStandard, names.addedStandardName);
});
