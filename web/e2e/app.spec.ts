import type { Page } from "@playwright/test";
import { postTemplate } from "./backendRecords";
import { E2E_ADMIN_PASSWORD, expect, submitPassword, test } from "./fixtures";

const loginHeading = (page: Page) =>
  page.getByRole("heading", { name: "Вход в режим администратора" });

// The application has started once the module has replaced alert and React has drawn a frame.
async function waitForApplicationStart(page: Page): Promise<void> {
  await page.waitForFunction(() => !String(window.alert).includes("[native code]"));
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
}

test.describe("routes", () => {
  test("/ lands on /templates, and Back does not return to /", async ({ page }) => {
    await page.goto("/standards-management");
    await page.goto("/");
    await expect(page).toHaveURL(/\/templates$/);
    await page.goBack();
    await expect(page).toHaveURL(/\/standards-management$/);
  });

  test("/TEMPLATES shows the catalogue inside the layout shell", async ({ page }) => {
    await page.goto("/TEMPLATES");
    await expect(page.locator("main")).toBeVisible();
    await expect(page).toHaveURL(/\/TEMPLATES$/);
    await expect(page).toHaveTitle("Kalvor создание протоколов");
    // Screen readers pick the voice that reads the page by its language.
    await expect(page.locator("html")).toHaveAttribute("lang", "ru");
  });

  test("an unknown path draws nothing at all", async ({ page }) => {
    await page.goto("/nothing-here");
    await waitForApplicationStart(page);
    await expect(page.locator("#root")).toBeEmpty();
  });

  for (const path of ["/standards-management", "/templates/5/protocols"]) {
    test(`${path} opens without a login`, async ({ page }) => {
      await page.goto(path);
      await expect(page.locator("main")).toBeVisible();
      await expect(page).toHaveURL(new RegExp(`${path}$`));
    });
  }
});

test.describe("administrator gate", () => {
  test("a guarded route without a login leads to /login", async ({ page }) => {
    await page.goto("/templates/5/edit");
    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByRole("main").filter({ has: loginHeading(page) })).toBeVisible();
  });

  test("a wrong password shows the error line and empties the field", async ({ page }) => {
    await page.goto("/login");
    await submitPassword(page, "не тот пароль");
    await expect(page.getByText("Неверный пароль")).toBeVisible();
    await expect(page.getByLabel("Пароль")).toHaveValue("");
    await expect(page).toHaveURL(/\/login$/);
  });

  test("the right password continues at /templates, not at the page first asked for", async ({
    page,
  }) => {
    // The editor of a template that does not exist leads back to the catalogue, so use one.
    const id = await postTemplate(page.request, { name: `Вход ${Date.now()}` });
    const editor = `/templates/${id}/edit`;
    await page.goto(editor);
    await expect(page).toHaveURL(/\/login$/);
    await submitPassword(page, E2E_ADMIN_PASSWORD);
    await expect(page).toHaveURL(/\/templates$/);
    const session = await page.request.get("/api/auth/session");
    expect(await session.json()).toMatchObject({ admin: true });
    // The redirect and the login replaced their history entries, so Back leaves the application.
    await page.goBack();
    await expect(page).toHaveURL("about:blank");

    await page.goto(editor);
    await expect(page.locator("main")).toBeVisible();
    await expect(page).toHaveURL(new RegExp(`${editor}$`));
    await expect(loginHeading(page)).toHaveCount(0);
  });

  test("the backend refuses an administrator's write without a login", async ({ request }) => {
    const response = await request.post("/api/sheets/", {
      data: { name: "L", cells: {}, template_id: "1" },
    });
    expect(response.status()).toBe(403);
  });
});

test("an alert raised by the page becomes a toast of the kind its words choose", async ({
  page,
}) => {
  page.on("dialog", (dialog) => {
    throw new Error(`the browser's own dialog opened: ${dialog.message()}`);
  });
  await page.goto("/templates");
  await expect(page.locator("main")).toBeVisible();

  await page.evaluate(() => window.alert("Ошибка при загрузке Excel файла на сервер"));
  await page.evaluate(() => window.alert("Данные сохранены"));
  await expect(page.locator('[data-toast-type="error"]')).toHaveText(
    "Ошибка при загрузке Excel файла на сервер",
  );
  await expect(page.locator('[data-toast-type="success"]')).toHaveText("Данные сохранены");
});
