import type { APIRequestContext, Browser, Locator, Page } from "@playwright/test";
import { OwnTemplates } from "./backendRecords";
import { expect, logInThroughPage, test } from "./fixtures";

interface StoredElement {
  label: string;
  type: string;
  targetCells: { sheet: string; cell: string }[];
  layout: { x: number; y: number; width: number; height: number };
}

// Each test designs a template of its own.
const templates = new OwnTemplates();

async function storedElements(request: APIRequestContext, id: string): Promise<StoredElement[]> {
  const response = await request.get(`/api/templates/${id}`);
  const { template } = (await response.json()) as {
    template: { elements: Record<string, StoredElement> | null };
  };
  return Object.values(template.elements ?? {});
}

async function storedLayout(request: APIRequestContext, id: string, label: string) {
  const element = (await storedElements(request, id)).find((e) => e.label === label);
  return element?.layout;
}

async function openEditor(page: Page, id: string): Promise<void> {
  await page.goto(`/templates/${id}/elements`);
  await expect(page.getByRole("heading", { name: "Редактор интерфейса" })).toBeVisible();
}

const elementBox = (page: Page, label: string) =>
  page.getByRole("button", { name: `Элемент «${label}»`, exact: true });

async function expectSaved(page: Page): Promise<void> {
  await expect(page.getByRole("button", { name: "Сохранено" })).toBeVisible();
}

async function addElement(page: Page, kind: string, label: string): Promise<void> {
  await page.getByRole("button", { name: "Добавить", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Добавить новый элемент" });
  await dialog.getByLabel("Тип элемента").click();
  await page.getByRole("option", { name: kind, exact: true }).click();
  await dialog.getByLabel("Подпись").fill(label);
  await dialog.getByRole("button", { name: "Добавить ячейку" }).click();
  await dialog.getByLabel("Адрес ячейки 1").fill("B5");
  await dialog.getByRole("button", { name: "Добавить элемент" }).click();
  await expect(dialog).toBeHidden();
  await expect(elementBox(page, label)).toBeVisible();
}

// The kinds the settings dialog offers, in the order it lists them.
const KINDS = [
  "Текстовое поле",
  "Выпадающий список",
  "Заметка",
  "Группа кнопок",
  "Выбор эталонов",
  "Условия поверки",
];

async function expectKindsOffered(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Добавить", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Добавить новый элемент" });
  await dialog.getByLabel("Тип элемента").click();
  await expect(page.getByRole("option")).toHaveText(KINDS);
  await page.keyboard.press("Escape");
  await expect(page.getByRole("option")).toHaveCount(0);
  await dialog.getByRole("button", { name: "Отмена" }).click();
  await expect(dialog).toBeHidden();
}

async function centre(locator: Locator) {
  const box = await locator.boundingBox();
  if (!box) throw new Error("the element is not on screen");
  return { ...box, cx: box.x + box.width / 2, cy: box.y + box.height / 2 };
}

async function dragBy(page: Page, from: { x: number; y: number }, dx: number, dy: number) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + dx / 2, from.y + dy / 2, { steps: 5 });
  await page.mouse.move(from.x + dx, from.y + dy, { steps: 5 });
  await page.mouse.up();
}

// Every saved state waits out the 2-second save delay.
test.describe.configure({ timeout: 90_000 });

test.afterEach(async ({ page }) => templates.deleteAll(page.request));

test.beforeEach(async ({ page }) => {
  await page.setViewportSize({ width: 1600, height: 1000 });
  await logInThroughPage(page);
});

test("a form designed on the canvas comes back as it was left", async ({ page }) => {
  const id = await templates.create(page.request, "Форма");
  await openEditor(page, id);
  await expect(page.getByText("Холст пуст")).toBeVisible();

  await expectKindsOffered(page);
  for (const [index, kind] of KINDS.entries()) await addElement(page, kind, `Элемент ${index + 1}`);

  // The first element sits at (50, 50), 300 × 80: moved 37 px right it snaps to x 90,
  // and its right edge pulled 53 px out makes it 360 wide.
  const first = elementBox(page, "Элемент 1");
  const start = await centre(first);
  await dragBy(page, { x: start.cx, y: start.cy }, 37, 0);
  await expect.poll(() => storedLayout(page.request, id, "Элемент 1")).toMatchObject({ x: 90 });
  const moved = await centre(first);
  await dragBy(page, { x: moved.x + moved.width - 2, y: moved.cy }, 53, 0);
  await expect
    .poll(() => storedLayout(page.request, id, "Элемент 1"))
    .toMatchObject({ x: 90, y: 50, width: 360, height: 80 });

  await first.focus();
  await page.keyboard.press("Control+c");
  await page.keyboard.press("Control+v");
  await expect(elementBox(page, "Элемент 1")).toHaveCount(2);

  await page.getByRole("button", { name: "Удалить «Элемент 2»" }).click();
  await expect(elementBox(page, "Элемент 2")).toHaveCount(0);
  await expectSaved(page);

  const saved = await storedElements(page.request, id);
  expect(saved.map((e) => e.label).sort()).toEqual(
    ["Элемент 1", "Элемент 1", ...KINDS.slice(2).map((_, i) => `Элемент ${i + 3}`)].sort(),
  );
  const copies = saved.filter((e) => e.label === "Элемент 1").map((e) => e.layout);
  expect(copies).toContainEqual(expect.objectContaining({ x: 110, y: 70, width: 360 }));
  expect(saved.every((e) => e.targetCells[0]?.cell === "B5")).toBe(true);

  await page.reload();
  await expect(elementBox(page, "Элемент 1")).toHaveCount(2);
  for (const index of KINDS.keys()) {
    if (index !== 1) await expect(elementBox(page, `Элемент ${index + 1}`).first()).toBeVisible();
  }
  await expect(elementBox(page, "Элемент 2")).toHaveCount(0);
});

test("a move is undone and redone from the toolbar and the keys, and each state is saved", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Отмена");
  await openEditor(page, id);
  await addElement(page, "Текстовое поле", "Масса");
  await expectSaved(page);

  // Keyboard only: Tab reaches the element, an arrow moves it one grid step.
  await elementBox(page, "Масса").focus();
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowDown");
  await expect.poll(() => storedLayout(page.request, id, "Масса")).toMatchObject({ x: 70, y: 70 });

  await page.getByRole("button", { name: "Отменить" }).click();
  await expect.poll(() => storedLayout(page.request, id, "Масса")).toMatchObject({ x: 70, y: 50 });
  await page.keyboard.press("Control+z");
  await expect.poll(() => storedLayout(page.request, id, "Масса")).toMatchObject({ x: 50, y: 50 });

  await page.getByRole("button", { name: "Вернуть" }).click();
  await page.keyboard.press("Control+Shift+z");
  await expect.poll(() => storedLayout(page.request, id, "Масса")).toMatchObject({ x: 70, y: 70 });
  await expect(page.getByRole("button", { name: "Вернуть" })).toBeDisabled();
});

async function administratorPage(browser: Browser): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1600, height: 1000 } });
  const page = await context.newPage();
  await logInThroughPage(page);
  return page;
}

test("a save made against an older version is refused and the page offers to reload", async ({
  page,
  browser,
}) => {
  const id = await templates.create(page.request, "Двое");
  await openEditor(page, id);
  await addElement(page, "Текстовое поле", "Общее");
  await expectSaved(page);

  const first = await administratorPage(browser);
  const second = await administratorPage(browser);
  await openEditor(first, id);
  await openEditor(second, id);

  await elementBox(first, "Общее").focus();
  await first.keyboard.press("ArrowRight");
  await first.getByRole("button", { name: "Сохранить" }).click();
  await expectSaved(first);

  await elementBox(second, "Общее").focus();
  await second.keyboard.press("ArrowDown");
  await second.getByRole("button", { name: "Сохранить" }).click();
  const notice = second.getByRole("alert").filter({ hasText: "Шаблон изменён" });
  await expect(notice).toBeVisible();
  await expect(second.getByRole("button", { name: "Повторить" })).toBeVisible();
  expect(await storedLayout(page.request, id, "Общее")).toMatchObject({ x: 70, y: 50 });

  await notice.getByRole("button", { name: "Загрузить сохранённую версию" }).click();
  await expect(second.getByRole("alert").filter({ hasText: "Шаблон изменён" })).toHaveCount(0);
  await expectSaved(second);
  await elementBox(second, "Общее").focus();
  await second.keyboard.press("ArrowDown");
  await expectSaved(second);
  expect(await storedLayout(page.request, id, "Общее")).toMatchObject({ x: 70, y: 70 });

  await first.context().close();
  await second.context().close();
});

test("odd stored elements are all drawn, reachable and movable", async ({ page }) => {
  const stored = (id: string, type: string, label: string, layout?: object) => ({
    id,
    type,
    label,
    name: label,
    targetCells: [],
    options: [],
    order: 0,
    ...(layout && { layout }),
  });
  const id = await templates.create(page.request, "Старые элементы", {
    a: stored("a", "text", "Без места"),
    b: stored("b", "note", "Поверх", { x: 60, y: 60, width: 300, height: 80, zIndex: 1 }),
    c: stored("c", "textarea", "Старый вид", { x: 400, y: 300, width: 200, height: 60 }),
    d: stored("d", "select", "", { x: 700, y: 100, width: 200, height: 60, zIndex: 1 }),
  });
  await openEditor(page, id);

  // Without a placement an element stands where the canvas puts it: 50 px from the top left.
  const canvas = await centre(page.getByRole("region", { name: "Холст" }));
  const unplaced = await centre(elementBox(page, "Без места"));
  expect(Math.round(unplaced.x - canvas.x)).toBeGreaterThanOrEqual(49);
  expect(Math.round(unplaced.x - canvas.x)).toBeLessThanOrEqual(51);

  // Where two overlap, the later one is on top and takes the click.
  await page.mouse.click(unplaced.x + 100, unplaced.y + 40);
  await expect(elementBox(page, "Поверх")).toHaveAttribute("aria-pressed", "true");
  await expect(elementBox(page, "Без места")).toHaveAttribute("aria-pressed", "false");

  // A kind no definition draws shows its outline, and can still be moved.
  const unknown = elementBox(page, "Старый вид");
  expect(await unknown.evaluate((e) => getComputedStyle(e).borderTopStyle)).toBe("dashed");
  await unknown.focus();
  await page.keyboard.press("ArrowRight");
  await expect.poll(() => storedLayout(page.request, id, "Старый вид")).toMatchObject({ x: 420 });

  // An element without caption is named after its kind.
  await expect(elementBox(page, "Выпадающий список")).toBeVisible();
});

test("a change made in the edit dialog is undone and redone, and the focus comes back to the element", async ({
  page,
}) => {
  const id = await templates.create(page.request, "Диалог");
  await openEditor(page, id);
  await addElement(page, "Текстовое поле", "Масса");
  await expectSaved(page);

  await elementBox(page, "Масса").focus();
  await page.keyboard.press("Enter");
  const dialog = page.getByRole("dialog", { name: "Редактировать элемент" });
  await dialog.getByLabel("Подпись").fill("Масса груза");
  await dialog.getByRole("button", { name: "Сохранить изменения" }).click();
  await expect(dialog).toBeHidden();
  await expect(elementBox(page, "Масса груза")).toBeFocused();
  await expect
    .poll(async () => (await storedElements(page.request, id))[0]?.label)
    .toBe("Масса груза");

  await page.keyboard.press("Control+z");
  await expect(elementBox(page, "Масса")).toBeVisible();
  await expect.poll(async () => (await storedElements(page.request, id))[0]?.label).toBe("Масса");
  await page.keyboard.press("Control+y");
  await expect(elementBox(page, "Масса груза")).toBeVisible();
  await expect
    .poll(async () => (await storedElements(page.request, id))[0]?.label)
    .toBe("Масса груза");
});

test("a long template name is cut in the header, which keeps its height", async ({ page }) => {
  const id = await templates.create(page.request, "Короткое");
  await openEditor(page, id);
  const title = page.getByRole("heading", { name: "Редактор интерфейса" });
  const oneLine = (await centre(title)).height;
  const header = title.locator("xpath=ancestor::header");
  const bar = await centre(header);

  const name = `Протокол поверки весов неавтоматического действия среднего класса точности ${"с очень длинным названием ".repeat(3)}`;
  expect((await page.request.patch(`/api/templates/${id}`, { data: { name } })).ok()).toBe(true);
  await openEditor(page, id);
  expect((await centre(title)).height).toBe(oneLine);
  expect((await centre(header)).height).toBe(bar.height);
  await expect(page.getByTitle(name, { exact: true })).toBeVisible();
  await expect(page.getByRole("button", { name: "Создать протокол" })).toBeInViewport();
});
