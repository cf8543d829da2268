import type { Locator, Page } from "@playwright/test";
import { dayFromNow } from "./backendRecords";
import { closeWithEscape, expect, test } from "./fixtures";

interface StandardFields {
  name: string;
  protocol_name: string;
  registry_number: string;
  range: string;
  accuracy: string;
  valid_until: string;
}

async function fill(dialog: Locator, fields: Partial<StandardFields>): Promise<void> {
  const labels: Record<keyof StandardFields, string> = {
    name: "Название",
    protocol_name: "Протокольное название",
    registry_number: "Номер в реестре",
    range: "Диапазон",
    accuracy: "Точность",
    valid_until: "Действует до",
  };
  for (const [field, value] of Object.entries(fields)) {
    await dialog.getByLabel(labels[field as keyof StandardFields], { exact: true }).fill(value);
  }
}

const row = (page: Page, text: string) =>
  page.getByRole("list", { name: "Эталоны" }).getByRole("listitem").filter({ hasText: text });

test("a standard is created, found, edited and deleted, and marked when due in 30 days", async ({
  page,
}) => {
  const unique = `${Date.now()}`;
  const fields: StandardFields = {
    name: `Гиря эталонная ${unique}`,
    protocol_name: `ГЭ-${unique}`,
    registry_number: `ГРСИ ${unique}`,
    range: "1-5 кг",
    accuracy: "±0.5 мг",
    valid_until: dayFromNow(30),
  };
  await page.goto("/standards-management");
  await expect(page.getByRole("heading", { name: "Управление эталонами" })).toBeVisible();
  const countBefore = Number(
    (await page.getByText(/^Всего эталонов: \d+$/).textContent())?.match(/\d+/)?.[0],
  );

  await page.getByRole("button", { name: "Создать эталон" }).click();
  const createDialog = page.getByRole("dialog", { name: "Создать эталон" });
  // The browser refuses a form with empty required inputs; nothing reaches the backend.
  await createDialog.getByRole("button", { name: "Сохранить" }).click();
  await expect(createDialog).toBeVisible();
  await fill(createDialog, fields);
  await createDialog.getByRole("button", { name: "Сохранить" }).click();
  await expect(page.getByText("Эталон успешно создан")).toBeVisible();
  await expect(createDialog).toBeHidden();
  await expect(page.getByText(`Всего эталонов: ${countBefore + 1}`)).toBeVisible();
  await expect(row(page, fields.protocol_name).getByText("Истекает")).toBeVisible();

  const search = page.getByRole("searchbox", { name: "Поиск эталонов" });
  await search.fill(`грси ${unique}`);
  await expect(page.getByRole("list", { name: "Эталоны" }).getByRole("listitem")).toHaveCount(1);
  await search.fill(`нет такого ${unique}`);
  await expect(page.getByText("Эталоны не найдены")).toBeVisible();
  await expect(page.getByText(`Всего эталонов: ${countBefore + 1}`)).toBeVisible();
  await search.fill(unique);

  await page.getByRole("button", { name: `Редактировать эталон ${fields.protocol_name}` }).click();
  const editDialog = page.getByRole("dialog", { name: "Редактировать эталон" });
  await expect(editDialog.getByLabel("Название", { exact: true })).toHaveValue(fields.name);
  await fill(editDialog, { accuracy: "±0.1 мг", valid_until: dayFromNow(365) });
  await editDialog.getByRole("button", { name: "Сохранить" }).click();
  await expect(page.getByText("Эталон успешно обновлен")).toBeVisible();
  await expect(row(page, fields.protocol_name)).toContainText("±0.1 мг");
  await expect(row(page, fields.protocol_name).getByText("Истекает")).toHaveCount(0);

  await page.reload();
  await page.getByRole("searchbox", { name: "Поиск эталонов" }).fill(unique);
  await expect(row(page, fields.protocol_name)).toContainText("±0.1 мг");

  await page.getByRole("button", { name: `Удалить эталон ${fields.protocol_name}` }).click();
  const deleteDialog = page.getByRole("dialog", { name: "Удалить эталон?" });
  await expect(deleteDialog).toContainText(
    `Вы действительно хотите удалить эталон ${fields.name}?`,
  );
  await deleteDialog.getByRole("button", { name: "Удалить" }).click();
  await expect(page.getByText("Эталон успешно удален")).toBeVisible();
  await expect(deleteDialog).toBeHidden();
  await expect(page.getByText("Эталоны не найдены")).toBeVisible();
  await expect(page.getByText(`Всего эталонов: ${countBefore}`)).toBeVisible();
});

test("every control is reachable from the keyboard", async ({ page }) => {
  await page.goto("/standards-management");
  await expect(page.getByRole("heading", { name: "Управление эталонами" })).toBeVisible();
  await page.keyboard.press("Tab");
  await expect(page.getByRole("link", { name: "К списку шаблонов" })).toBeFocused();
  await page.keyboard.press("Tab");
  await expect(page.getByRole("button", { name: "Создать эталон" })).toBeFocused();
  await page.keyboard.press("Tab");
  await expect(page.getByRole("searchbox", { name: "Поиск эталонов" })).toBeFocused();
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Enter");
  const dialog = page.getByRole("dialog", { name: "Создать эталон" });
  await expect(dialog).toBeVisible();
  await expect(dialog.getByLabel("Название", { exact: true })).toBeFocused();
  await expect(dialog.getByRole("button", { name: "Закрыть" })).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();
  // Closing gives the focus back to the button that opened the dialog, not to the page's top.
  await expect(page.getByRole("button", { name: "Создать эталон" })).toBeFocused();
});

test("a closed dialog gives the focus back to the row's button that opened it", async ({
  page,
}) => {
  const unique = `${Date.now()}`;
  const answer = await page.request.post("/api/standards/", {
    data: {
      name: `Секундомер эталонный ${unique}`,
      protocol_name: `СЭ-${unique}`,
      registry_number: `ГРСИ ${unique}`,
      range: "0-60 мин",
      accuracy: "±0.2 с",
      valid_until: dayFromNow(400),
    },
  });
  expect(answer.ok()).toBe(true);
  await page.goto("/standards-management");
  await page.getByRole("searchbox", { name: "Поиск эталонов" }).fill(unique);
  for (const [button, title] of [
    [`Редактировать эталон СЭ-${unique}`, "Редактировать эталон"],
    [`Удалить эталон СЭ-${unique}`, "Удалить эталон?"],
  ]) {
    const opener = page.getByRole("button", { name: button });
    await opener.focus();
    await page.keyboard.press("Enter");
    await closeWithEscape(page, page.getByRole("dialog", { name: title }));
    await expect(opener).toBeFocused();
  }
});

test("a creation the backend refuses keeps the dialog open with everything typed", async ({
  page,
}) => {
  const unique = `${Date.now()}`;
  // Blanks pass the browser's check of a required input; the backend wants a name.
  const fields: StandardFields = {
    name: "   ",
    protocol_name: `ОТК-${unique}`,
    registry_number: `ГРСИ ${unique}`,
    range: "0-10 В",
    accuracy: "±0.01 В",
    valid_until: dayFromNow(200),
  };
  await page.goto("/standards-management");
  await page.getByRole("button", { name: "Создать эталон" }).click();
  const dialog = page.getByRole("dialog", { name: "Создать эталон" });
  await fill(dialog, fields);
  await dialog.getByRole("button", { name: "Сохранить" }).click();
  await expect(page.getByText("Ошибка создания эталона: Failed to create standard")).toBeVisible();
  await expect(dialog).toBeVisible();
  await expect(dialog.getByRole("button", { name: "Сохранить" })).toBeEnabled();
  await expect(dialog.getByLabel("Протокольное название")).toHaveValue(fields.protocol_name);
  await expect(dialog.getByLabel("Действует до")).toHaveValue(fields.valid_until);
  await expect(dialog.getByLabel("Название", { exact: true })).toHaveValue(fields.name);
});

test("a row keeps its short name whole and drops details on narrow windows", async ({ page }) => {
  const unique = `${Date.now()}`;
  const standard = {
    name: `Термогигрометр электронный с выносным зондом ${unique}`,
    protocol_name: `ТермогигрометрИВА6Н${unique}`,
    registry_number: `ГРСИ ${unique}`,
    range: "от -20 до +60 °C",
    accuracy: "±0,3 °C",
    valid_until: dayFromNow(400),
  };
  expect((await page.request.post("/api/standards/", { data: standard })).ok()).toBe(true);
  for (const [width, registryShown, accuracyShown] of [
    [600, false, false],
    [700, true, false],
    [1280, true, true],
    [1920, true, true],
  ] as const) {
    await page.setViewportSize({ width, height: 800 });
    await page.goto("/standards-management");
    await page.getByRole("searchbox", { name: "Поиск эталонов" }).fill(unique);
    const shown = row(page, standard.protocol_name);
    // Where the short name's text ends, also when it runs out of its own box.
    const shortEnd = await shown
      .getByText(standard.protocol_name, { exact: true })
      .evaluate((node) => node.getBoundingClientRect().left + node.scrollWidth);
    const full = await shown.getByText(standard.name, { exact: true }).boundingBox();
    const range = await shown.getByText(standard.range, { exact: true }).boundingBox();
    expect(shortEnd, `at ${width} px`).toBeLessThanOrEqual(full!.x);
    expect(full!.x + full!.width, `at ${width} px`).toBeLessThanOrEqual(range!.x);
    await expect(shown.getByText(standard.registry_number)).toBeVisible({ visible: registryShown });
    await expect(shown.getByText(standard.accuracy)).toBeVisible({ visible: accuracyShown });
  }
});
