import { readFileSync } from "node:fs";
import { join } from "node:path";
import { russianDateText, utcToday } from "@/elements/verificationConditions/conditionDates";
import { dayFromNow } from "./backendRecords";
import { expect, logInThroughPage, logOut, test } from "./fixtures";
import {
  FIXTURES,
  createTemplate,
  element,
  firstSheetAsCsvByLibreOffice,
  readWithOpenpyxl,
} from "./protocolTemplates";

const CONCLUSION_GOOD = "Весы признаны годными к применению";
const FONT_CELLS = ["B1", "C4", "A14", "C7", "C23"];

test("a member of staff fills the form and downloads the protocol, kept in the archive", async ({
  page,
}, testInfo) => {
  test.setTimeout(180_000);
  const unique = `${Date.now()}`;
  await logInThroughPage(page);

  const standards = [
    { protocol_name: `ГЭ-${unique}`, name: `Гиря эталонная ${unique}` },
    { protocol_name: `ТЭ-${unique}`, name: `Термометр эталонный ${unique}` },
  ];
  for (const standard of standards) {
    const answer = await page.request.post("/api/standards/", {
      data: {
        ...standard,
        registry_number: `ГРСИ ${unique}`,
        range: "0-1 кг",
        accuracy: "F1",
        valid_until: dayFromNow(365),
      },
    });
    expect(answer.ok()).toBe(true);
  }

  const laboratoryName = `Лаборатория ${unique}`;
  const laboratory = await page.request.post("/api/laboratories/", {
    data: {
      name: laboratoryName,
      condition_types: [
        { id: "temperature", name: "Температура воздуха", unit: "°C" },
        { id: "humidity", name: "Влажность", unit: "%" },
        { id: "pressure", name: "Давление", unit: "кПа" },
      ],
    },
  });
  expect(laboratory.ok()).toBe(true);
  const { id: laboratoryId } = await laboratory.json();

  const name = `Весы ${unique}`;
  const text = { showIncrementButton: false, addZeroWidthSpace: false };
  await createTemplate(page.request, {
    name,
    fixture: "vesy_xw.xlsx",
    sheets: {
      // The file name, the print area and a calculation over the report sheet.
      R: { A1: '=СЦЕПИТЬ("Протокол ",L!C7)', A2: "A1:J27", B1: "=L!C12*2" },
      // The report shows the calculation's result.
      L: { C26: "=R!B1" },
    },
    elements: [
      element("text", "Заводской номер", ["L!C7"], text, { x: 50, y: 50, width: 300, height: 80 }),
      element("text", "Температура", ["L!C12"], text, { x: 370, y: 50, width: 300, height: 80 }),
      element(
        "select",
        "Владелец",
        ["L!C8"],
        {
          options: [
            { value: "ООО «Весы»", label: "ООО «Весы»" },
            { value: "ИП Сидоров П. П.", label: "ИП Сидоров П. П." },
          ],
        },
        { x: 690, y: 50, width: 300, height: 80 },
      ),
      element(
        "button_group",
        "Заключение",
        ["L!C23"],
        {
          buttonStyle: "default",
          options: [
            { value: "good", label: CONCLUSION_GOOD },
            { value: "bad", label: "Весы признаны непригодными к применению" },
          ],
        },
        { x: 50, y: 150, width: 640, height: 80 },
      ),
      element(
        "standards",
        "Эталоны",
        ["L!A29", "L!A30"],
        { maxItems: 3, selectedStandards: [] },
        { x: 50, y: 250, width: 640, height: 160 },
      ),
      element(
        "verification_conditions",
        "Условия",
        ["L!C9", "L!F12", "L!I12"],
        {
          selectedLaboratoryId: String(laboratoryId),
          showUnits: true,
          conditionMappings: [
            { conditionKey: "verification_date", conditionName: "Дата поверки", cellIndex: 0 },
            { conditionKey: "humidity", conditionName: "Влажность", cellIndex: 1 },
            { conditionKey: "pressure", conditionName: "Давление", cellIndex: 2 },
          ],
        },
        { x: 710, y: 150, width: 400, height: 260 },
      ),
    ],
  });
  await logOut(page);

  // The catalogue draws only the cards near the window, and other tests' templates may come
  // first: the search box brings this one into view whatever else the catalogue holds.
  await page.goto("/templates");
  await page.getByRole("combobox", { name: "Поиск по названию" }).fill(name);
  await page.getByRole("link", { name }).click();
  await expect(page.getByRole("heading", { name: "Создание протокола" })).toBeVisible();
  await expect(page.getByText(name)).toBeVisible();

  await page.getByLabel("Заводской номер").fill("ЗН/777");
  await page.getByLabel("Температура").fill("21.5");
  await page.getByRole("combobox", { name: "Владелец" }).click();
  await page.getByRole("option", { name: "ООО «Весы»" }).click();
  await page.getByRole("button", { name: CONCLUSION_GOOD }).click();

  // The standards field and the conditions field each have a "Настроить", in the form's order.
  const configure = page.getByRole("button", { name: "Настроить" });
  await configure.nth(0).click();
  const picker = page.getByRole("dialog");
  await picker.getByRole("button", { name: new RegExp(`^${standards[0].protocol_name}`) }).click();
  await picker.getByRole("button", { name: new RegExp(`^${standards[1].protocol_name}`) }).click();
  // The thermometer goes first, moved with the keyboard; the picker announces every step.
  const moved = standards[1].protocol_name;
  const row = picker.getByRole("button", { name: `${moved} ${standards[1].name}` });
  const announcement = picker.getByRole("status");
  await row.focus();
  await page.keyboard.press("Space");
  await expect(row).toHaveAttribute("aria-pressed", "true");
  await page.keyboard.press("ArrowUp");
  await expect(announcement).toHaveText(`Эталон ${moved} над позицией 1.`);
  await page.keyboard.press("Space");
  await expect(announcement).toHaveText(`Эталон ${moved} поставлен на позицию 1.`);
  await picker.getByRole("button", { name: "Сохранить" }).click();
  const chosen = page.getByRole("list", { name: "Выбранные эталоны" }).getByRole("listitem");
  await expect(chosen).toHaveText([/Термометр эталонный/, /Гиря эталонная/]);

  // Today's conditions of the laboratory, saved for everyone who verifies today.
  await expect(page.getByText("Данные не внесены")).toBeVisible();
  await configure.nth(1).click();
  const entry = page.getByRole("dialog");
  await entry.getByLabel("Температура воздуха").fill("20.4");
  await entry.getByLabel("Влажность").fill("55");
  await entry.getByLabel("Давление").fill("99.8");
  await entry.getByRole("button", { name: "Сохранить" }).click();
  await expect(entry).toBeHidden();
  await expect(page.getByText("Данные внесены")).toBeVisible();

  const downloading = page.waitForEvent("download");
  await page.getByRole("button", { name: "Сохранить протокол" }).click();
  await expect(page.getByText("Подождите, Excel файл создаётся...")).toBeVisible();
  const download = await downloading;
  await expect(page.getByText("Протокол создан и загружен!")).toBeVisible();
  expect(download.suggestedFilename()).toBe("Протокол ЗН_777.xlsx");
  const path = testInfo.outputPath("protocol.xlsx");
  await download.saveAs(path);

  const protocol = readWithOpenpyxl(path, FONT_CELLS);
  expect(protocol.values).toMatchObject({
    C7: "ЗН/777",
    C12: 21.5,
    C8: "ООО «Весы»",
    C23: CONCLUSION_GOOD,
    A29: `1. ${standards[1].protocol_name}`,
    A30: `2. ${standards[0].protocol_name}`,
    C26: 43,
    C9: russianDateText(utcToday()),
    F12: 55,
    I12: 99.8,
    // Cells nobody touched keep the file's contents.
    B1: "ПРОТОКОЛ ПОВЕРКИ № 0982/24",
    C5: "49876-12",
  });
  expect(protocol.printArea).toContain("$A$1:$J$27");
  const template = readWithOpenpyxl(join(FIXTURES, "vesy_xw.xlsx"), FONT_CELLS);
  expect(protocol.formulas).toEqual(template.formulas);
  expect(protocol.merged).toEqual(template.merged);
  expect(protocol.fonts).toEqual(template.fonts);
  expect(protocol.columnWidths).toEqual(template.columnWidths);
  expect(protocol.orientation).toBe(template.orientation);
  expect(protocol.sheets).toEqual(template.sheets);

  const csv = firstSheetAsCsvByLibreOffice(path);
  for (const expected of ["ЗН/777", "21.5", "ООО «Весы»", CONCLUSION_GOOD, "43"]) {
    expect(csv).toContain(expected);
  }

  // The archive keeps the very bytes that were downloaded.
  await page.goto("/templates");
  await page.getByRole("link", { name: "Протоколы" }).click();
  await expect(page.getByRole("heading", { name: "Протоколы" })).toBeVisible();
  const record = page.getByRole("row").filter({ hasText: name });
  await expect(record).toHaveCount(1);
  await expect(record).toContainText(String(new Date().getFullYear()));
  const again = page.waitForEvent("download");
  await record.getByRole("button", { name: /^Скачать протокол/ }).click();
  const archived = testInfo.outputPath("archived.xlsx");
  await (await again).saveAs(archived);
  expect(readFileSync(archived).equals(readFileSync(path))).toBe(true);
});

test("a protocol with an expired standard is made only after the question naming it", async ({
  page,
}) => {
  const unique = `${Date.now()}`;
  await logInThroughPage(page);
  const answer = await page.request.post("/api/standards/", {
    data: {
      name: `Манометр образцовый ${unique}`,
      protocol_name: `МО-${unique}`,
      registry_number: `ГРСИ ${unique}`,
      range: "0-160 кгс/см²",
      accuracy: "0.15",
      valid_until: dayFromNow(-3),
    },
  });
  const { id: standardId } = await answer.json();
  const name = `Просроченный эталон ${unique}`;
  const { id } = await createTemplate(page.request, {
    name,
    fixture: "minimal_xw.xlsx",
    elements: [
      element(
        "standards",
        "Эталоны",
        ["L!A3"],
        { maxItems: 3, selectedStandards: [String(standardId)] },
        { x: 50, y: 50, width: 640, height: 120 },
      ),
    ],
  });
  await logOut(page);

  await page.goto(`/templates/${id}/protocols`);
  await expect(page.getByRole("list", { name: "Выбранные эталоны" })).toContainText(unique);
  let downloads = 0;
  page.on("download", () => (downloads += 1));
  await page.getByRole("button", { name: "Сохранить протокол" }).click();
  const question = page.getByRole("dialog", { name: "Срок действия эталона истёк" });
  await expect(question).toContainText(`МО-${unique} (Манометр образцовый ${unique})`);
  await question.getByRole("button", { name: "Отмена" }).click();
  await expect(question).toBeHidden();
  expect(downloads).toBe(0);
  await expect(page.getByRole("button", { name: "Сохранить протокол" })).toBeFocused();

  await page.getByRole("button", { name: "Сохранить протокол" }).click();
  const downloading = page.waitForEvent("download");
  await question.getByRole("button", { name: "Сохранить протокол" }).click();
  // R!A1 is empty here, so the name is the backend's, without the quotes around it.
  expect((await downloading).suggestedFilename()).toMatch(/^protocol-\d+\.xlsx$/);
  await expect(page.getByText("Протокол создан и загружен!")).toBeVisible();
});

test("a template id that is not in the list shows the way back to the list", async ({ page }) => {
  await page.goto("/templates/999999/protocols");
  await expect(page.getByRole("heading", { name: "Шаблон не найден" })).toBeVisible();
  await expect(page.getByText("Перейдите к списку шаблонов для выбора")).toBeVisible();
  await page.getByRole("button", { name: "К списку шаблонов" }).click();
  await expect(page).toHaveURL(/\/templates$/);
});

test("a long template name is cut in the header at 1280 and 1920 pixels, its buttons are not", async ({
  page,
}) => {
  const name = `Манометр показывающий сигнализирующий взрывозащищённый с длинным названием ${Date.now()}`;
  await logInThroughPage(page);
  const { id } = await createTemplate(page.request, { name, fixture: "minimal_xw.xlsx" });
  await logOut(page);
  for (const width of [1280, 1920]) {
    await page.setViewportSize({ width, height: 800 });
    await page.goto(`/templates/${id}/protocols`);
    await expect(page.getByRole("heading", { name: "Нет интерфейса" })).toBeVisible();
    const back = await page.getByRole("button", { name: "Назад" }).boundingBox();
    const save = await page.getByRole("button", { name: "Сохранить протокол" }).boundingBox();
    const shownName = page.getByTitle(name);
    await expect(shownName).toHaveText(name);
    const nameBox = await shownName.boundingBox();
    expect(back?.width).toBe(back?.height);
    expect(nameBox!.x + nameBox!.width).toBeLessThanOrEqual(save!.x);
    expect(await shownName.evaluate((node) => node.scrollWidth > node.clientWidth)).toBe(true);
  }
});
