import { expect, test as base, type Locator, type Page } from "@playwright/test";
import { accepted } from "./backendRecords";
import { E2E_ADMIN_PASSWORD, startKalvorServers, type KalvorServers } from "./kalvorServers";

export { expect } from "@playwright/test";
export { E2E_ADMIN_PASSWORD } from "./kalvorServers";

// Each worker runs its own kalvor and kalvor-backend on a fresh database.
export const test = base.extend<object, { kalvor: KalvorServers }>({
  kalvor: [
    // eslint-disable-next-line no-empty-pattern -- Playwright requires the destructuring form
    async ({}, use) => {
      const servers = await startKalvorServers();
      try {
        await use(servers);
      } finally {
        await servers.stop();
      }
    },
    { scope: "worker", timeout: 90_000 },
  ],
  baseURL: async ({ kalvor }, use) => use(kalvor.baseURL),
});

// Sends the password from the login page that is open.
export async function submitPassword(page: Page, password: string): Promise<void> {
  await page.getByLabel("Пароль").fill(password);
  await page.getByRole("button", { name: "Войти" }).click();
}

// The administrator logs in as a person does; the page's requests then carry the session.
export async function logInThroughPage(page: Page): Promise<void> {
  await page.goto("/login");
  await submitPassword(page, E2E_ADMIN_PASSWORD);
  await expect(page).toHaveURL(/\/templates$/);
}

// The backend forgets the session and the page its record of the login: staff from now on.
export async function logOut(page: Page): Promise<void> {
  await accepted(page.request.post("/api/auth/logout"));
  await page.evaluate(() => localStorage.removeItem("admin_auth"));
}

// Closes a dialog with Escape as a person would: once it has taken the focus. It listens for the
// key from then on, a frame after it is first drawn; a key pressed in between would be lost.
export async function closeWithEscape(page: Page, dialog: Locator): Promise<void> {
  await expect(dialog).toBeVisible();
  await expect
    .poll(() => dialog.evaluate((node) => node.contains(document.activeElement)))
    .toBe(true);
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();
}
