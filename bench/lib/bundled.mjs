// Imports one of the front end's TypeScript modules in node: rolldown (installed with Vite)
// bundles it with what it imports into a temporary file, which is imported and removed.

import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

export const webRequire = createRequire(
  new URL("../../web/package.json", import.meta.url),
);

/** `path` is relative to web/, such as "src/engine/workbook.ts". */
export async function importBundled(path) {
  const { rolldown } = await import(
    pathToFileURL(webRequire.resolve("rolldown")).href
  );
  const input = new URL(`../../web/${path}`, import.meta.url).pathname;
  const bundle = await rolldown({
    input,
    platform: "node",
    logLevel: "silent",
  });
  const { output } = await bundle.generate({ format: "esm" });
  const folder = mkdtempSync(join(tmpdir(), "kalvor-bench-"));
  const file = join(folder, "bundle.mjs");
  writeFileSync(file, output[0].code);
  try {
    return await import(pathToFileURL(file).href);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
