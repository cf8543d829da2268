import { test as base } from "@playwright/test";
import { startKalvorServers, type KalvorServers } from "./kalvorServers";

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
