// The benchmarks start kalvor and kalvor-backend (KALVOR_BIN, KALVOR_BACKEND_BIN) on a fresh
// database with the browser tests' own start-up code, so that both start and stop alike.

import { importBundled } from "./bundled.mjs";

const harness = await importBundled("e2e/kalvorServers.ts");

/** Resolves to { baseURL, backendURL, stop }; the administrator password is ADMIN_PASSWORD. */
export const startKalvorServers = harness.startKalvorServers;
export const ADMIN_PASSWORD = harness.E2E_ADMIN_PASSWORD;
