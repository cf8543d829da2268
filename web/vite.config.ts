/// <reference types="vitest/config" />
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

export default defineConfig({
  plugins: [react()],
  resolve: { alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) } },
  // The server embeds dist as it is: the page document, one module and one stylesheet.
  build: {
    outDir: "dist",
    emptyOutDir: true,
    copyPublicDir: false,
    assetsInlineLimit: Number.MAX_SAFE_INTEGER,
    rolldownOptions: { output: { codeSplitting: false } },
  },
  // In development the Vite server stands in for kalvor's forwarding of /api to the backend.
  server: {
    proxy: {
      "/api": {
        target: process.env.KALVOR_API ?? "http://localhost:8000",
        rewrite: (path) => path.replace(/^\/api/, ""),
      },
    },
  },
  test: {
    globals: true,
    environment: "jsdom",
    setupFiles: ["./src/test/setup.ts"],
    // Component tests drive whole pages through user events; on a loaded machine one of them
    // can take several seconds without anything being wrong.
    testTimeout: 20_000,
    include: ["src/**/*.test.{ts,tsx}"],
    exclude: ["src/**/*.integration.test.{ts,tsx}"],
  },
});
