import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Integration tests talk to a real kalvor-backend (KALVOR_BACKEND_BIN), so no network mocks here.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) } },
  test: {
    globals: true,
    environment: "node",
    include: ["src/**/*.integration.test.{ts,tsx}"],
    testTimeout: 30000,
    hookTimeout: 60000,
  },
});
