import { readFile } from "node:fs/promises";
import type { APIRequestContext, Locator, Page } from "@playwright/test";
import { posted, postTemplate } from "./backendRecords";
import { closeWithEscape, E2E_ADMIN_PASSWORD, expect, logInThroughPage, test } from "./fixtures";

const TEMPLATE_FILE = new URL("../../backend/testdata/template.xlsx", import.meta.url);

// Tests of one worker share a database, so every record carries a name of its own, and goes
// afterwards, so that the other tests' catalogue stays short.
const madeNames: string[] = [];

function unique(word: string): string {
  const name = `${word} ${Date.now().toString(36)}${Math.random().toString(36).slice(2, 6)}`;
  madeNames.push(name);
  return name;
}

async function removed(request: APIRequestContext, path: string): Promise<void> {
  const response = await request.delete(path);
  expect(response.ok(), `DELETE ${path}: ${response.status()}`).toBeTruthy();
}

async function deleteMadeRecords(request: APIRequestContext): Promise<void> {
  const made = (name: string) => madeNames.some((prefix) => name.startsWith(prefix));
  const { templates } = await (await request.get("/api/templates/")).json();
  for (const template of templates as { id: string; name: string }[]) {
    if (made(template.name)) await removed(request, `/api/templates/${template.id}`);
  }
  const { groups } = await (await request.get("/api/groups/")).json();
  for (const group of groups as { id: string; name: string }[]) {
    if (made(group.name)) await removed(request, `/api/groups/${group.id}`);
  }
  const { attributes } = await (await request.get("/api/attributes/")).json();
  const madeAttributes = (attributes as { id: string; name: string }[]).filter((a) => made(a.name));
  if (madeAttributes.length > 0) {
    await request.post("/api/auth/login", { data: { password: E2E_ADMIN_PASSWORD } });
    for (const attribute of madeAttributes) {
      await removed(request, `/api/attributes/${attribute.id}`);
    }
  }
  madeNames.length = 0;
}

test.afterEach(async ({ request }) => deleteMadeRecords(request));

const createAttribute = (request: APIRequestContext, name: string, is_required = false) =>
  posted(request, "/api/attributes/", { name, is_required });
const createGroup = async (request: APIRequestContext, name: string) =>
  (await posted(request, "/api/groups/", { name })).id;
const createTemplate = (
  request: APIRequestContext,
  name: string,
  group_id: string | null,
  order: number,
) => postTemplate(request, { name, group_id, order });

const section = (page: Page, title: string) => page.getByRole("region", { name: title });
const card = (scope: Page | Locator, name: string) =>
  scope.getByRole("article", { name: `Шаблон ${name}`, exact: true });

// A section draws its cards once it is near the window: scroll to it, as a person would.
async function shown(page: Page, title: string): Promise<Locator> {
  const region = section(page, title);
  await region.scrollIntoViewIfNeeded();
  return region;
}

const namesIn = async (page: Page, title: string) => cardNames(await shown(page, title));

async function cardNames(region: Locator): Promise<string[]> {
  return region
    .getByRole("article")
    .evaluateAll((cards) => cards.map((c) => (c.getAttribute("aria-label") ?? "").slice(7)));
}

// The dragged card's centre lands on the point, which is the centre of a drop strip.
async function dragCard(page: Page, dragged: Locator, to: { x: number; y: number }) {
  const box = (await dragged.boundingBox())!;
  const start = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(start.x + 12, start.y, { steps: 3 });
  await page.mouse.move(to.x, to.y, { steps: 12 });
  await page.mouse.up();
}

async function strip(target: Locator, side: "left" | "right") {
  const box = (await target.boundingBox())!;
  const x = side === "left" ? box.x - 6 : box.x + box.width + 6;
  return { x, y: box.y + box.height / 2 };
}

test.describe("templates catalogue", () => {
  test("groups and templates made in the dialogs, found by name and by attribute", async ({
    page,
  }) => {
    const typeName = unique("Тип прибора");
    const registryName = unique("Номер в госреестре");
    await createAttribute(page.request, typeName);
    await createAttribute(page.request, registryName, true);
    const [gauges, scales] = [unique("Манометры"), unique("Весы")];
    const names = {
      gauge: unique("Манометр МП"),
      vacuum: unique("Мановакуумметр"),
      scale: unique("Весы ВЛ"),
      loose: unique("Секундомер"),
    };

    await page.goto("/templates");
    for (const group of [gauges, scales]) {
      await page.getByRole("button", { name: "Новая группа" }).click();
      const dialog = page.getByRole("dialog", { name: "Создать новую группу" });
      await expect(dialog.getByRole("button", { name: "Создать" })).toBeDisabled();
      await dialog.getByLabel("Название").fill(`  ${group} `);
      await dialog.getByRole("button", { name: "Создать" }).click();
      await expect(dialog).toBeHidden();
      await expect(section(page, group)).toBeVisible();
    }

    const create = async (createButton: string, name: string, type: string, registry = "") => {
      await page.getByRole("button", { name: createButton }).click();
      const dialog = page.getByRole("dialog", { name: "Создать новый шаблон" });
      await expect(dialog.getByText("Заполните название шаблона")).toBeVisible();
      await dialog.getByLabel("Название шаблона").fill(name);
      await dialog.getByLabel(typeName).fill(type);
      if (registry) await dialog.getByLabel(registryName).fill(registry);
      await dialog.getByRole("button", { name: "Создать" }).click();
      await expect(dialog).toBeHidden();
    };
    await create(`Создать шаблон в группе ${gauges}`, names.gauge, "Деформационный", "12345-67");
    await create(`Создать шаблон в группе ${gauges}`, names.vacuum, "Деформационный вакуум");
    await create(`Создать шаблон в группе ${scales}`, names.scale, "Электронные", "99999-01");
    await create("Создать шаблон без группы", names.loose, "Механический");

    await expect.poll(() => namesIn(page, gauges)).toEqual([names.gauge, names.vacuum]);
    await expect(card(await shown(page, gauges), names.gauge).getByText("12345-67")).toBeVisible();
    await expect.poll(() => namesIn(page, scales)).toEqual([names.scale]);
    await expect
      .poll(async () => (await namesIn(page, "Без группы")).includes(names.loose))
      .toBe(true);

    const search = page.getByRole("combobox", { name: "Поиск по названию" });
    await search.fill(names.gauge.slice(0, 10).toUpperCase());
    await expect.poll(() => namesIn(page, gauges)).toEqual([names.gauge]);
    await expect(page.getByText(/^Показано 1 из \d+ шаблонов$/)).toBeVisible();
    await expect(section(page, scales).getByText("Нет результатов")).toBeVisible();

    await page.getByRole("button", { name: "Очистить", exact: true }).click();
    await page.getByRole("combobox", { name: typeName }).fill("деформ");
    await expect.poll(() => namesIn(page, gauges)).toEqual([names.gauge, names.vacuum]);
    await expect.poll(() => namesIn(page, scales)).toEqual([]);
    await expect(card(await shown(page, gauges), names.vacuum).getByText("ТИП")).toBeVisible();
    await page.getByRole("combobox", { name: registryName }).fill("123");
    await expect.poll(() => namesIn(page, gauges)).toEqual([names.gauge]);
    await expect(page.getByText("Активных фильтров по атрибутам: 2")).toBeVisible();

    await page.getByRole("combobox", { name: registryName }).fill("нет такого");
    await expect(page.getByText("Шаблоны не найдены")).toBeVisible();
    await page.getByRole("button", { name: "Сбросить все фильтры" }).click();
    await expect.poll(() => namesIn(page, scales)).toEqual([names.scale]);
    await expect(page.getByText("Активные фильтры")).toBeHidden();
  });

  test("at 1280 px with the side bar open the administrator's header is one row", async ({
    page,
  }) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await logInThroughPage(page);
    const middle = async (locator: Locator) => {
      const box = (await locator.boundingBox())!;
      return box.y + box.height / 2;
    };
    const title = await middle(page.getByRole("heading", { name: "Карточки протоколов" }));
    for (const control of [
      page.getByRole("link", { name: "Эталоны" }),
      page.getByRole("button", { name: "Удалённые шаблоны" }),
      page.getByRole("button", { name: "Выбрать" }),
    ])
      expect(Math.abs((await middle(control)) - title)).toBeLessThan(4);
  });

  test("a name holding a word wider than its card breaks inside the card", async ({ page }) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    const group = unique("Весы");
    const name = unique("Весы неавтоматического действия");
    await createTemplate(page.request, name, await createGroup(page.request, group), 1000);
    await page.goto("/templates");
    const title = card(await shown(page, group), name).getByRole("heading");
    await expect(title).toBeVisible();
    expect(await title.evaluate((heading) => heading.scrollWidth - heading.clientWidth)).toBe(0);
  });

  test("a long group name stays inside the template dialog's group choice", async ({ page }) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    const group = unique(
      "Средства измерений давления: манометры, вакуумметры, мановакуумметры, напоромеры и тягомеры",
    );
    await createGroup(page.request, group);
    await page.goto("/templates");
    await page.getByRole("button", { name: `Создать шаблон в группе ${group}` }).click();
    const dialog = page.getByRole("dialog", { name: "Создать новый шаблон" });
    const choice = dialog.getByRole("combobox", { name: "Группа" });
    const [choiceBox, dialogBox] = [(await choice.boundingBox())!, (await dialog.boundingBox())!];
    expect(choiceBox.x + choiceBox.width).toBeLessThanOrEqual(dialogBox.x + dialogBox.width);
    expect(await choice.evaluate((box) => box.scrollWidth - box.clientWidth)).toBe(0);
    await expect(choice).toHaveAttribute("title", group);
  });

  test("cards dragged by mouse and keyboard keep their new order after a save", async ({
    page,
  }) => {
    const [first, second] = [unique("Первая"), unique("Вторая")];
    const g1 = await createGroup(page.request, first);
    const g2 = await createGroup(page.request, second);
    const [a, b, c, x, y] = ["А", "Б", "В", "Х", "У"].map((letter) => unique(letter));
    await createTemplate(page.request, a, g1, 1000);
    await createTemplate(page.request, b, g1, 2000);
    await createTemplate(page.request, c, g1, 3000);
    await createTemplate(page.request, x, g2, 1000);
    await createTemplate(page.request, y, g2, 2000);
    await page.setViewportSize({ width: 1280, height: 1000 });
    await page.goto("/templates");
    const one = section(page, first);
    const two = section(page, second);
    // The page draws its sections once the list has arrived: wait for them, not only for the URL.
    await expect.poll(() => cardNames(one)).toEqual([a, b, c]);
    // Both sections in view, so that no drag comes near an edge and scrolls the page.
    await one.evaluate((element) => element.scrollIntoView({ block: "start" }));

    // Out of its group and back between its neighbours: nothing is left pending.
    await dragCard(page, card(one, b), await strip(card(two, y), "left"));
    await expect.poll(() => cardNames(two)).toEqual([x, b, y]);
    await expect(page.getByRole("button", { name: "Сохранить порядок (1)" })).toBeVisible();
    await dragCard(page, card(two, b), await strip(card(one, c), "left"));
    await expect.poll(() => cardNames(one)).toEqual([a, b, c]);
    await expect(page.getByRole("button", { name: "Порядок сохранен" })).toBeDisabled();

    await dragCard(page, card(one, a), await strip(card(one, c), "right"));
    await expect.poll(() => cardNames(one)).toEqual([b, c, a]);
    await expect(page.getByRole("button", { name: "Сохранить порядок (3)" })).toBeVisible();
    await dragCard(page, card(one, b), await strip(card(two, y), "left"));
    await expect.poll(() => cardNames(two)).toEqual([x, b, y]);
    await expect.poll(() => cardNames(one)).toEqual([c, a]);

    const handle = page.getByRole("button", { name: `Переместить шаблон ${c}` });
    await handle.focus();
    await page.keyboard.press("Space");
    // As a screen reader user would: move down until the announced place is in the second group.
    const announced = page.locator("[aria-live]").filter({ hasText: /Карточка/ });
    const inSecond = new RegExp(`(шаблоном|шаблона) (${x}|${b}|${y})\\.|группы «${second}»`);
    await expect(announced).toContainText(`Карточка ${c}`);
    for (let press = 0; press < 10; press += 1) {
      if (inSecond.test((await announced.textContent()) ?? "")) break;
      await page.keyboard.press("ArrowDown");
    }
    await expect(announced).toContainText(inSecond);
    await page.keyboard.press("Space");
    await expect(card(two, c)).toBeVisible();
    await expect.poll(() => cardNames(one)).toEqual([a]);
    const shownOne = await cardNames(one);
    const shownTwo = await cardNames(two);

    await page.getByRole("button", { name: /^Сохранить порядок/ }).click();
    await expect(page.getByRole("button", { name: "Порядок сохранен" })).toBeDisabled();
    await page.reload();
    await expect.poll(() => namesIn(page, second)).toEqual(shownTwo);
    await expect.poll(() => namesIn(page, first)).toEqual(shownOne);
  });

  test("a copy without the left sheet, and a group renamed, collapsed and deleted", async ({
    page,
  }) => {
    const group = unique("Термометры");
    const source = unique("Термометр ТЛ-4");
    await createTemplate(page.request, source, await createGroup(page.request, group), 1000);
    await page.goto("/templates");

    const menu = (await shown(page, group)).getByRole("button", {
      name: `Действия с шаблоном ${source}`,
    });
    await menu.click();
    await page.getByRole("menuitem", { name: "Копировать" }).click();
    const dialog = page.getByRole("dialog", { name: "Копировать шаблон" });
    await expect(dialog.getByLabel("Название копии")).toHaveValue(`${source} (копия)`);
    const noLeftSheet = dialog.getByRole("checkbox", { name: "Не копировать левый лист" });
    await expect(noLeftSheet).not.toBeChecked();
    await noLeftSheet.check();
    const copyRequest = page.waitForRequest("**/api/templates/copy");
    await dialog.getByRole("button", { name: "Копировать" }).click();
    expect((await copyRequest).postDataJSON()).toMatchObject({
      new_name: `${source} (копия)`,
      copy_first_sheet_empty: true,
    });
    await expect(dialog).toBeHidden();
    await expect.poll(() => namesIn(page, group)).toEqual([source, `${source} (копия)`]);

    const renamed = unique("Термометры стеклянные");
    await page.getByRole("button", { name: `Действия с группой ${group}` }).click();
    await page.getByRole("menuitem", { name: "Редактировать группу" }).click();
    const rename = page.getByRole("dialog", { name: "Редактировать группу" });
    await expect(rename.getByLabel("Название")).toHaveValue(group);
    await rename.getByLabel("Название").fill(renamed);
    await rename.getByRole("button", { name: "Сохранить" }).click();
    await expect(section(page, renamed)).toBeVisible();

    await page.getByRole("button", { name: `Свернуть группу ${renamed}` }).click();
    await page.reload();
    await expect(page.getByRole("button", { name: `Развернуть группу ${renamed}` })).toBeVisible();
    await expect(card(page, source)).toBeHidden();

    const empty = unique("Пустая");
    const emptyId = await createGroup(page.request, empty);
    await page.reload();
    await page.getByRole("button", { name: `Свернуть группу ${empty}` }).click();
    page.once("dialog", (question) => {
      expect(question.message()).toBe("Вы уверены, что хотите удалить эту группу?");
      void question.accept();
    });
    await page.getByRole("button", { name: `Действия с группой ${empty}` }).click();
    await page.getByRole("menuitem", { name: "Удалить группу" }).click();
    await expect(section(page, empty)).toBeHidden();
    const stored = await page.evaluate(() =>
      JSON.parse(localStorage.getItem("template-groups-expanded-state") ?? "{}"),
    );
    expect(stored).not.toHaveProperty(emptyId);
    expect(Object.values(stored)).toContain(false);
  });

  test("a dialog closed by Escape hands the focus back to the control that opened it", async ({
    page,
  }) => {
    const group = unique("Манометры");
    const name = unique("Манометр МП-4");
    await createTemplate(page.request, name, await createGroup(page.request, group), 1000);
    await page.goto("/templates");
    const region = await shown(page, group);
    const cardMenu = region.getByRole("button", { name: `Действия с шаблоном ${name}` });
    const groupMenu = region.getByRole("button", { name: `Действия с группой ${group}` });
    const newGroup = page.getByRole("button", { name: "Новая группа" });
    // A menu opens on its first entry; the arrow keys, Home and End walk it, round its ends.
    const openings = [
      { opener: cardMenu, keys: [], entry: "Редактировать", title: "Редактировать шаблон" },
      {
        opener: cardMenu,
        keys: ["End", "ArrowUp"],
        entry: "Копировать",
        title: "Копировать шаблон",
      },
      {
        opener: groupMenu,
        keys: ["ArrowUp", "ArrowDown"],
        entry: "Редактировать группу",
        title: "Редактировать группу",
      },
      { opener: newGroup, keys: [], entry: null, title: "Создать новую группу" },
    ];
    for (const { opener, keys, entry, title } of openings) {
      await opener.focus();
      await page.keyboard.press("Enter");
      if (entry) {
        const menuName = (await opener.getAttribute("aria-label")) ?? "";
        const menu = page
          .getByRole("dialog", { name: menuName })
          .getByRole("menu", { name: menuName });
        await expect(menu.getByRole("menuitem").first()).toBeFocused();
        for (const key of keys) await page.keyboard.press(key);
        await expect(menu.getByRole("menuitem", { name: entry, exact: true })).toBeFocused();
        await page.keyboard.press("Enter");
      }
      const dialog = page.getByRole("dialog", { name: title });
      await closeWithEscape(page, dialog);
      await expect(opener, title).toBeFocused();
    }
  });

  test("a template deleted from its menu hands the focus to the next card", async ({ page }) => {
    const group = unique("Мосты");
    const groupId = await createGroup(page.request, group);
    const [first, second] = [unique("Мост Р-1"), unique("Мост Р-2")];
    await createTemplate(page.request, first, groupId, 1000);
    await createTemplate(page.request, second, groupId, 2000);
    await page.goto("/templates");
    const region = await shown(page, group);
    await region.getByRole("button", { name: `Действия с шаблоном ${first}` }).focus();
    await page.keyboard.press("Enter");
    await expect(page.getByRole("menuitem", { name: "Редактировать" })).toBeFocused();
    await page.keyboard.press("End");
    await expect(page.getByRole("menuitem", { name: "Удалить" })).toBeFocused();
    page.once("dialog", (question) => void question.accept());
    await page.keyboard.press("Enter");
    await expect(card(region, first)).toBeHidden();
    await expect(card(region, second).getByRole("link")).toBeFocused();
  });

  test("selection mode entered, left and its selection deleted by keyboard keeps the focus in the header", async ({
    page,
  }) => {
    const name = unique("Мост Р-3");
    await createTemplate(page.request, name, null, 1000);
    await createTemplate(page.request, unique("Мост Р-4"), null, 2000);
    await page.goto("/templates");
    await page.getByRole("button", { name: "Выбрать" }).focus();
    await page.keyboard.press("Enter");
    await expect(page.getByRole("button", { name: "Отмена" })).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(page.getByRole("button", { name: "Выбрать" })).toBeFocused();

    await page.keyboard.press("Enter");
    await section(page, "Без группы")
      .getByRole("checkbox", { name: `Выбрать шаблон ${name}` })
      .click();
    await page.getByRole("button", { name: "Удалить" }).focus();
    await page.keyboard.press("Enter");
    await expect(card(page, name)).toBeHidden();
    await expect(page.getByRole("button", { name: "Выбрать" })).toBeFocused();
  });

  test("deleted templates come back, with their file, from the administrator's view", async ({
    page,
  }) => {
    await logInThroughPage(page);
    const group = unique("Секундомеры");
    const groupId = await createGroup(page.request, group);
    const [kept, restored, other] = ["СОС", "СДСпр", "Таймер"].map((word) => unique(word));
    const restoredId = await createTemplate(page.request, restored, groupId, 1000);
    await createTemplate(page.request, other, groupId, 2000);
    await createTemplate(page.request, kept, groupId, 3000);
    const upload = await page.request.post(`/api/files/upload?template_id=${restoredId}`, {
      multipart: {
        file: {
          name: "template.xlsx",
          mimeType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
          buffer: await readFile(TEMPLATE_FILE),
        },
      },
    });
    expect(upload.ok()).toBeTruthy();
    await page.goto("/templates");

    page.once("dialog", (question) => {
      expect(question.message()).toContain("Удалённые шаблоны");
      void question.dismiss();
    });
    await (
      await shown(page, group)
    )
      .getByRole("button", { name: `Действия с шаблоном ${kept}` })
      .click();
    await page.getByRole("menuitem", { name: "Удалить" }).click();
    await expect.poll(() => namesIn(page, group)).toEqual([restored, other, kept]);

    await page.getByRole("button", { name: "Выбрать" }).click();
    await (
      await shown(page, group)
    )
      .getByRole("checkbox", { name: `Выбрать шаблон ${restored}` })
      .click();
    await card(await shown(page, group), other).click();
    await expect(page.getByText("Выбрано: 2")).toBeVisible();
    await page.getByRole("button", { name: "Удалить", exact: true }).click();
    await expect.poll(() => namesIn(page, group)).toEqual([kept]);

    await page.getByRole("button", { name: "Удалённые шаблоны" }).click();
    const view = page.getByRole("dialog", { name: "Удалённые шаблоны" });
    await view.getByRole("button", { name: `Восстановить шаблон ${restored}` }).click();
    await expect(page.getByText(`Шаблон «${restored}» восстановлен`)).toBeVisible();
    await expect(
      view.getByRole("button", { name: `Восстановить шаблон ${restored}` }),
    ).toBeHidden();
    await expect(view.getByRole("button", { name: `Восстановить шаблон ${other}` })).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(view).toBeHidden();
    await expect.poll(() => namesIn(page, group)).toEqual([restored, kept]);

    const files = await (await page.request.get("/api/files/")).json();
    expect(files.files.map((file: { template_id: string }) => file.template_id)).toContain(
      restoredId,
    );
  });
});
