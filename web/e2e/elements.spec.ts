import type { Locator, Page, Request } from "@playwright/test";
import { dayFromNow, posted } from "./backendRecords";
import { expect, logInThroughPage, logOut, test } from "./fixtures";
import { createTemplate, element } from "./protocolTemplates";

type Cells = Record<string, unknown>;

async function createStandard(page: Page, protocolName: string, validUntil: string) {
  await posted(page.request, "/api/standards/", {
    name: `Эталон ${protocolName}`,
    protocol_name: protocolName,
    registry_number: `ГРСИ ${protocolName}`,
    range: "0-1 кг",
    accuracy: "F1",
    valid_until: validUntil,
  });
}

// Drags with the mouse as a person does: press, hold past the drag delay, move, release.
async function dragWithMouse(
  page: Page,
  from: { x: number; y: number },
  to: { x: number; y: number },
) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.waitForTimeout(200);
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.up();
}

async function centre(locator: Locator) {
  const box = (await locator.boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

test("each kind is filled on the protocol page and writes its cells into the protocol", async ({
  page,
}) => {
  test.setTimeout(120_000);
  const unique = `${Date.now()}-${test.info().workerIndex}`;
  const scriptsRan: string[] = [];
  page.on("dialog", (dialog) => {
    scriptsRan.push(dialog.message());
    void dialog.dismiss();
  });
  await logInThroughPage(page);

  const valid = `ЭМ-${unique}`;
  const expired = `СТ-${unique}`;
  await createStandard(page, valid, dayFromNow(365));
  await createStandard(page, expired, dayFromNow(-10));
  const laboratory = await page.request.post("/api/laboratories/", {
    data: {
      name: `Лаборатория ${unique}`,
      condition_types: [{ id: "temperature", name: "Температура", unit: "°C" }],
    },
  });
  expect(laboratory.ok()).toBe(true);
  const { id: laboratoryId } = await laboratory.json();

  const name = `Все виды ${unique}`;
  const box = (x: number, y: number, width: number, height: number) => ({ x, y, width, height });
  await createTemplate(page.request, {
    name,
    fixture: "vesy_xw.xlsx",
    elements: [
      element("text", "Показание", ["L!M1"], {}, box(20, 20, 360, 90)),
      element(
        "text",
        "Номер пломбы",
        ["L!M2"],
        { showIncrementButton: true, addZeroWidthSpace: true },
        box(400, 20, 360, 90),
      ),
      element(
        "select",
        "Класс",
        ["L!M3"],
        {
          options: [
            { value: "cls-1", label: "Первый класс" },
            { value: " ", label: "Без значения" },
            { value: "cls-2", label: "Второй класс" },
          ],
        },
        box(780, 20, 360, 80),
      ),
      element(
        "note",
        "Памятка",
        ["L!M4"],
        {
          content:
            '**Внимание** <img src="x" onerror="alert(1)"><script>alert(2)</script>\n\n| Шаг | Что |\n|---|---|\n| 1 | Взвесить |',
        },
        box(20, 130, 360, 150),
      ),
      element(
        "button_group",
        "Заключение",
        ["L!M5"],
        {
          buttonStyle: "default",
          required: true,
          options: [
            { value: "1", label: "Годен" },
            { value: "2", label: "Не годен" },
          ],
        },
        box(400, 130, 360, 100),
      ),
      element(
        "standards",
        "Эталоны",
        ["L!M6", "L!M7", "L!M8"],
        { maxItems: 3, selectedStandards: [] },
        box(20, 300, 560, 180),
      ),
      element(
        "verification_conditions",
        "Условия",
        ["L!M9", "L!M10"],
        {
          selectedLaboratoryId: String(laboratoryId),
          showUnits: true,
          conditionMappings: [
            { conditionKey: "verification_date", conditionName: "Дата поверки", cellIndex: 0 },
            { conditionKey: "temperature", conditionName: "Температура", cellIndex: 1 },
          ],
        },
        box(600, 300, 540, 200),
      ),
    ],
  });
  await logOut(page);

  await page.goto("/templates");
  // Other tests' templates share the catalogue: the search box finds this one among them.
  await page.getByRole("combobox", { name: "Поиск по названию" }).fill(name);
  await page.getByRole("link", { name }).click();
  await expect(page.getByRole("heading", { name: "Создание протокола" })).toBeVisible();

  // Text: a decimal comma becomes a point; autosave keeps it for the next visit.
  await page.getByRole("textbox", { name: "Показание" }).fill("3,14");
  await expect(page.getByRole("textbox", { name: "Показание" })).toHaveValue("3.14");
  const autosave = page.getByRole("button", { name: "Автосохранение" }).first();
  await autosave.click();
  await expect(autosave).toHaveAttribute("aria-pressed", "true");

  // Text with "+1", kept as text in the workbook.
  const seal = page.getByRole("textbox", { name: "Номер пломбы" });
  await seal.fill("9");
  await page.getByRole("button", { name: "Увеличить на 1" }).click();
  await expect(seal).toHaveValue("10");

  // Select: a blank value is not offered; the value is written, not the caption.
  await page.getByRole("combobox", { name: "Класс" }).click();
  await expect(page.getByRole("option")).toHaveText(["Первый класс", "Второй класс"]);
  await page.getByRole("option", { name: "Второй класс" }).click();

  // Note: Markdown drawn, raw HTML harmless.
  await expect(page.locator("strong", { hasText: "Внимание" })).toBeVisible();
  await expect(page.getByRole("table")).toContainText("Взвесить");

  // Button group: asks until pressed, then shows the pressed button.
  await expect(page.getByText("Это поле обязательно для заполнения")).toBeVisible();
  await page.getByRole("button", { name: "Не годен" }).click();
  await expect(page.getByRole("button", { name: "Не годен" })).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await expect(page.getByText("Это поле обязательно для заполнения")).toBeHidden();

  // Standards: the expired one is marked but can be chosen; the mouse puts it first.
  await page.getByRole("button", { name: "Настроить" }).first().click();
  const picker = page.getByRole("dialog", { name: /Измерительные эталоны/ });
  const expiredRow = picker.getByRole("button", { name: new RegExp(`^${expired}`) });
  await expect(expiredRow).toContainText("Срок действия истёк");
  await picker.getByRole("button", { name: new RegExp(`^${valid}`) }).click();
  await expiredRow.click();
  await expect(picker).toContainText("(2/3)");
  const chosenValid = picker.getByRole("button", { name: `${valid} Эталон ${valid}` });
  const chosenExpired = picker.getByRole("button", { name: `${expired} Эталон ${expired}` });
  await dragWithMouse(page, await centre(chosenExpired), await centre(chosenValid));
  await expect(picker.getByRole("button", { name: / Эталон / })).toHaveText([
    new RegExp(`^${expired}`),
    new RegExp(`^${valid}`),
  ]);
  await picker.getByRole("button", { name: "Сохранить" }).click();
  const chosen = page.getByRole("list", { name: "Выбранные эталоны" }).getByRole("listitem");
  await expect(chosen).toHaveText([/Срок действия истёк/, new RegExp(`Эталон ${valid}`)]);

  // Verification conditions: another day, its conditions entered and saved.
  const day = page.getByLabel("Дата поверки");
  await day.fill("2025-03-05");
  await expect(page.getByText("Данные не внесены")).toBeVisible();
  await page.getByRole("button", { name: "Настроить" }).nth(1).click();
  const entry = page.getByRole("dialog", { name: "Условия поверки" });
  await entry.getByRole("textbox", { name: "Температура (°C)" }).fill("21,5");
  await entry.getByRole("button", { name: "Сохранить" }).click();
  await expect(entry).toBeHidden();
  await expect(page.getByText("Данные внесены")).toBeVisible();
  await expect(page.getByText("21,5 °C")).toBeVisible();

  const sent = page.waitForRequest(
    (request: Request) =>
      request.method() === "POST" && new URL(request.url()).pathname === "/api/protocols/",
  );
  await page.getByRole("button", { name: "Сохранить протокол" }).click();
  // The expired standard is questioned once more before the protocol is made.
  await page.getByRole("dialog").getByRole("button", { name: "Сохранить протокол" }).click();
  const cells = (await sent).postDataJSON().cells_to_update as Cells;
  expect(cells).toMatchObject({
    M1: 3.14,
    M2: "\u200B10",
    M3: "cls-2",
    M4: expect.stringContaining("**Внимание** <img"),
    M5: "Не годен",
    M6: `1. ${expired}`,
    M7: `2. ${valid}`,
    M9: "05 марта 2025",
  });
  expect(String(cells.M10)).toMatch(/^21[,.]5$/);
  // The third standards cell has no line: it is emptied, never given a stale name.
  expect(cells.M8 ?? null).toBeNull();
  await expect(page.getByText("Протокол создан и загружен!")).toBeVisible();
  expect(scriptsRan).toEqual([]);

  // A second visit brings back what the browser keeps: the autosaved text, the choice, the day.
  await page.reload();
  await expect(page.getByRole("textbox", { name: "Показание" })).toHaveValue("3.14");
  await expect(page.getByRole("button", { name: "Автосохранение" }).first()).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  await expect(page.getByRole("combobox", { name: "Класс" })).toHaveText("Второй класс");
  await expect(page.getByLabel("Дата поверки")).toHaveValue("2025-03-05");
  await expect(page.getByText("21,5 °C")).toBeVisible();
});

// The extent of a caption's words, not of its block, which always spans the field's width.
async function textBox(locator: Locator) {
  return locator.evaluate((node) => {
    const range = document.createRange();
    range.selectNodeContents(node);
    const { left, top, right, bottom } = range.getBoundingClientRect();
    return { left, top, right, bottom };
  });
}

async function box(locator: Locator) {
  const { x, y, width, height } = (await locator.boundingBox())!;
  return { left: x, top: y, right: x + width, bottom: y + height };
}

type Box = Awaited<ReturnType<typeof box>>;
const overlap = (a: Box, b: Box) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test("long texts stay inside their fields and clear of the icons in the corner", async ({
  page,
}) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  const unique = `${Date.now()}-${test.info().workerIndex}`;
  const long = `Показание весов при поверке в нормальных условиях ${unique}`;
  const name = `Углы ${unique}`;
  const at = (x: number, y: number) => ({ x, y, width: 260, height: 120 });
  await logInThroughPage(page);
  const standard = await page.request.post("/api/standards/", {
    data: {
      name: `Термогигрометр электронный ${unique}`,
      protocol_name: `ТГ-${unique}`,
      registry_number: "53505-13",
      range: "от -20 до +60 °C; от 10 до 98 %",
      accuracy: "±0,3 °C",
      valid_until: dayFromNow(-1),
    },
  });
  const { id: standardId } = await standard.json();
  const laboratory = await page.request.post("/api/laboratories/", {
    data: {
      name: `Лаборатория массы ${unique}`,
      condition_types: [{ id: "temperature", name: "Температура", unit: "°C" }],
    },
  });
  const { id: laboratoryId } = await laboratory.json();
  await createTemplate(page.request, {
    name,
    fixture: "vesy_xw.xlsx",
    elements: [
      element("text", long, ["L!M1"], { required: true }, at(20, 20)),
      element("text", "", ["L!M2"], { name: "", placeholder: "Без подписи" }, at(300, 20)),
      element(
        "button_group",
        `Заключение о пригодности средства измерений ${unique}`,
        ["L!M3"],
        { options: [{ value: "1", label: "Годен" }] },
        at(580, 20),
      ),
      element("note", `Памятка поверителю по этой методике ${unique}`, ["L!M4"], {}, at(860, 20)),
      element(
        "select",
        "Класс точности",
        ["L!M5"],
        { options: [{ value: "1", label: `Специальный класс точности по ГОСТ ${unique}` }] },
        { x: 20, y: 160, width: 200, height: 60 },
      ),
      element(
        "standards",
        "Эталоны",
        ["L!M6"],
        { selectedStandards: [String(standardId)] },
        { x: 300, y: 160, width: 260, height: 100 },
      ),
      element(
        "verification_conditions",
        "Условия",
        ["L!M7"],
        { selectedLaboratoryId: String(laboratoryId) },
        { x: 580, y: 160, width: 200, height: 120 },
      ),
    ],
  });
  await page.goto("/templates");
  // Other tests' templates share the catalogue: the search box finds this one among them.
  await page.getByRole("combobox", { name: "Поиск по названию" }).fill(name);
  await page.getByRole("link", { name }).click();
  await expect(page.getByRole("heading", { name: "Создание протокола" })).toBeVisible();

  const corner = (cell: string) => page.getByRole("img", { name: `Целевые ячейки: L!${cell}` });
  const autosave = page.getByRole("button", { name: "Автосохранение" });
  const captions = [
    { caption: page.locator("label", { hasText: long }), icons: [autosave.first(), corner("M1")] },
    { caption: page.getByText(/^Заключение о пригодности/), icons: [corner("M3")] },
    { caption: page.getByText(/^Памятка поверителю/), icons: [corner("M4")] },
  ];
  for (const { caption, icons } of captions) {
    const words = await textBox(caption);
    for (const icon of icons) expect(overlap(words, await box(icon))).toBe(false);
  }
  const bare = await box(page.getByRole("textbox", { name: "Без подписи" }));
  for (const icon of [autosave.nth(1), corner("M2")]) {
    expect(overlap(bare, await box(icon))).toBe(false);
  }

  const list = page.getByRole("combobox", { name: "Класс точности" });
  await list.click();
  await page.getByRole("option", { name: /^Специальный класс/ }).click();
  const shown = await box(list.getByText(/^Специальный класс/));
  expect(shown.right).toBeLessThanOrEqual((await box(list)).right);

  // A narrow standards field keeps the standard's name readable and its details inside.
  const row = page.getByRole("list", { name: "Выбранные эталоны" }).getByRole("listitem");
  const field = await box(row);
  const standardName = await box(row.getByText(`Термогигрометр электронный ${unique}`));
  expect(standardName.right - standardName.left).toBeGreaterThan(60);
  for (const detail of ["53505-13", "от -20 до +60 °C; от 10 до 98 %", "Срок действия истёк"]) {
    expect((await box(row.getByText(detail))).right).toBeLessThanOrEqual(field.right);
  }

  // So does a narrow conditions field with its laboratory, day, status and button.
  const conditions = corner("M7").locator("xpath=ancestor::div[1]");
  const conditionsField = await box(conditions);
  const laboratoryName = await box(page.getByText(`Лаборатория массы ${unique}`));
  expect(laboratoryName.right - laboratoryName.left).toBeGreaterThan(60);
  for (const part of [
    conditions.getByLabel("Дата поверки"),
    conditions.getByText("Данные не внесены"),
    conditions.getByRole("button", { name: "Настроить" }),
  ]) {
    const { left, right } = await box(part);
    expect(left).toBeGreaterThanOrEqual(conditionsField.left);
    expect(right).toBeLessThanOrEqual(conditionsField.right);
  }
});
