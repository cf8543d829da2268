import type { APIRequestContext } from "@playwright/test";
import { expect, logInThroughPage, logOut, test } from "./fixtures";
import { createTemplate } from "./protocolTemplates";

async function produceProtocols(
  request: APIRequestContext,
  template: { id: string; fileId: string },
  count: number,
): Promise<void> {
  for (let i = 0; i < count; i += 1) {
    const answer = await request.post("/api/protocols/", {
      data: {
        cells_to_update: { B2: `№ ${i + 1}` },
        file_id: template.fileId,
        template_id: template.id,
        print_area: "",
      },
    });
    expect(answer.ok()).toBe(true);
  }
}

test("the archive pages through a template's protocols and filters them by dates", async ({
  page,
}) => {
  test.setTimeout(90_000);
  const unique = `${Date.now()}`;
  await logInThroughPage(page);
  const many = await createTemplate(page.request, {
    name: `Архив много ${unique}`,
    fixture: "minimal_xw.xlsx",
  });
  const few = await createTemplate(page.request, {
    name: `Архив мало ${unique}`,
    fixture: "minimal_xw.xlsx",
  });
  await logOut(page);
  await produceProtocols(page.request, many, 55);
  await produceProtocols(page.request, few, 2);
  const newest = (
    await (await page.request.get(`/api/protocols/?template_id=${many.id}&limit=1`)).json()
  ).protocols[0];
  const day = String(newest.created_at).slice(0, 10);

  await page.goto("/templates");
  await page.getByRole("link", { name: "Протоколы" }).click();
  // The template choice and the two dates stand on one line, equally tall.
  const fields = [
    page.getByRole("combobox", { name: "Шаблон" }),
    page.getByLabel("С даты"),
    page.getByLabel("По дату"),
  ];
  const boxes = await Promise.all(fields.map((field) => field.boundingBox()));
  expect(new Set(boxes.map((box) => `${box?.y} ${box?.height}`)).size).toBe(1);
  await page.getByRole("combobox", { name: "Шаблон" }).click();
  await page.getByRole("option", { name: `Архив много ${unique}` }).click();
  await expect(page.getByText("Найдено: 55")).toBeVisible();
  const rows = page.getByRole("table", { name: "Протоколы" }).getByRole("row");
  await expect(rows).toHaveCount(51);
  await expect(rows.nth(1)).toContainText(`Архив много ${unique}`);
  await expect(rows.nth(1).getByRole("cell").first()).toHaveText(newest.id);
  await expect(page.getByText("Показаны 1–50 из 55")).toBeVisible();

  await page.getByRole("button", { name: "Следующая" }).click();
  await expect(page.getByText("Показаны 51–55 из 55")).toBeVisible();
  await expect(rows).toHaveCount(6);
  await expect(page).toHaveURL(new RegExp(`template=${many.id}.*page=2`));
  // The address keeps the view: a reload shows the same page.
  await page.reload();
  await expect(page.getByText("Показаны 51–55 из 55")).toBeVisible();

  const next = new Date(Date.parse(`${day}T00:00:00Z`) + 86_400_000).toISOString().slice(0, 10);
  await page.getByLabel("С даты").fill(next);
  await expect(page.getByText("Протоколы не найдены")).toBeVisible();
  await page.getByLabel("С даты").fill(day);
  await page.getByLabel("По дату").fill(day);
  await expect(page.getByText("Показаны 1–50 из 55")).toBeVisible();

  await page.getByRole("combobox", { name: "Шаблон" }).click();
  await page.getByRole("option", { name: `Архив мало ${unique}` }).click();
  await expect(page.getByText("Найдено: 2")).toBeVisible();
  await expect(page.getByRole("navigation", { name: "Страницы" })).toContainText("Страница 1 из 1");
});

test("a long template name stays inside the template filter", async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const name = `Манометры, вакуумметры, мановакуумметры показывающие и сигнализирующие МП-100, ВП-100, МВП-100 ${Date.now()}`;
  await logInThroughPage(page);
  await createTemplate(page.request, { name, fixture: "minimal_xw.xlsx" });
  await page.goto("/protocols");
  const filter = page.getByRole("combobox", { name: "Шаблон" });
  await filter.click();
  await page.getByRole("option", { name }).click();
  expect(await filter.evaluate((box) => box.scrollWidth - box.clientWidth)).toBe(0);
  await expect(filter).toHaveAttribute("title", name);
});
