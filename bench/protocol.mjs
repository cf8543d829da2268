// Protocol creation in the browser against the backend's own time for the same request.
// Run from the repository root after a build:
//   KALVOR_BIN=build/release/bin/kalvor KALVOR_BACKEND_BIN=build/release/bin/kalvor-backend \
//     node bench/protocol.mjs
// It starts both programs on a fresh database (with the browser tests' own start-up code), makes
// a template of ten elements on the largest shared Excel fixture, fills its form in Debian's
// Chromium and measures, RUNS times each, the click on "Сохранить протокол" until the download has
// finished, and the very same POST /protocols/ sent straight to the backend, alternately. It
// prints both medians, the page's own part (click to the file handed to the browser's download)
// and the ratio browser / backend (goal: at most 1.5).

import { createRequire } from "node:module";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { importBundled } from "./lib/bundled.mjs";

const RUNS = Number(process.env.BENCH_RUNS ?? 15);
const WARMUP_RUNS = 3;

const webRequire = createRequire(
  new URL("../web/package.json", import.meta.url),
);
const { chromium, request: apiRequest } = webRequire("playwright");
const FIXTURES = new URL("../../shared/fixtures/xlsx/", import.meta.url)
  .pathname;

function largestFixture() {
  const files = readdirSync(FIXTURES).filter((name) => name.endsWith(".xlsx"));
  return files.sort(
    (a, b) =>
      statSync(join(FIXTURES, b)).size - statSync(join(FIXTURES, a)).size,
  )[0];
}

function chromiumPath() {
  if (process.env.CHROMIUM_PATH) return process.env.CHROMIUM_PATH;
  for (const folder of (process.env.PATH ?? "").split(":")) {
    try {
      statSync(join(folder, "chromium"));
      return join(folder, "chromium");
    } catch {
      // keep looking
    }
  }
  throw new Error(
    "Chromium not found: install Debian's chromium or set CHROMIUM_PATH",
  );
}

async function ok(answer) {
  const response = await answer;
  if (!response.ok())
    throw new Error(
      `${response.url()}: ${response.status()} ${await response.text()}`,
    );
  return response.json();
}

let order = 0;
function element(type, label, cell, fields = {}) {
  const index = order++;
  return {
    id: `${type}-${index}`,
    type,
    label,
    name: label,
    placeholder: "",
    required: false,
    options: [],
    targetCells: [{ sheet: "L", cell }],
    order: index,
    layout: {
      x: 50 + 320 * (index % 3),
      y: 50 + 100 * Math.floor(index / 3),
      width: 300,
      height: 80,
      zIndex: 1,
    },
    ...fields,
  };
}

const choices = (...labels) => labels.map((label) => ({ value: label, label }));
const TEXT = { showIncrementButton: false, addZeroWidthSpace: false };
const ELEMENTS = [
  element("text", "Заводской номер", "C7", TEXT),
  element("text", "Температура", "C12", TEXT),
  element("text", "Влажность", "F12", TEXT),
  element("text", "Давление", "I12", TEXT),
  element("text", "Поверитель", "F26", TEXT),
  element("select", "Владелец", "C8", {
    options: choices("ООО «Весы»", "ИП Сидоров П. П."),
  }),
  element("select", "Тип поверки", "H9", {
    options: choices("первичная", "периодическая"),
  }),
  element("button_group", "Заключение", "C23", {
    buttonStyle: "default",
    options: choices(
      "Весы признаны годными к применению",
      "Весы признаны непригодными",
    ),
  }),
  element("note", "Примечание", "A27", {
    content: "Протокол действителен при наличии знака поверки",
  }),
  element("standards", "Эталоны", "A29", {
    maxItems: 3,
    selectedStandards: [],
  }),
];

async function makeTemplate(baseURL, password) {
  const api = await apiRequest.newContext({ baseURL });
  await ok(api.post("/api/auth/login", { data: { password } }));
  const name = "Весы, замер";
  const { id } = await ok(
    api.post("/api/templates/", {
      data: { name, elements: {}, group_id: null },
    }),
  );
  const fixture = largestFixture();
  await ok(
    api.post(`/api/files/upload?template_id=${id}`, {
      multipart: {
        file: {
          name: fixture,
          mimeType:
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
          buffer: readFileSync(join(FIXTURES, fixture)),
        },
      },
    }),
  );
  await ok(
    api.post("/api/sheets/", {
      data: {
        name: "R",
        cells: {
          A1: '=СЦЕПИТЬ("Протокол ",L!C7)',
          A2: "A1:J27",
          B1: "=L!C12*2",
        },
        template_id: id,
      },
    }),
  );
  const elements = Object.fromEntries(ELEMENTS.map((e) => [e.id, e]));
  await ok(api.patch(`/api/templates/${id}`, { data: { name, elements } }));
  await api.dispose();
  return { id, fixture };
}

async function fillForm(page) {
  await page.getByLabel("Заводской номер").fill("ЗН/777");
  await page.getByLabel("Температура").fill("21.5");
  await page.getByLabel("Влажность").fill("55");
  await page.getByLabel("Давление", { exact: true }).fill("99.8");
  await page.getByLabel("Поверитель").fill("Петров А. А.");
  await page.getByRole("combobox", { name: "Владелец" }).click();
  await page.getByRole("option", { name: "ООО «Весы»" }).click();
  await page.getByRole("combobox", { name: "Тип поверки" }).click();
  await page.getByRole("option", { name: "периодическая" }).click();
  await page
    .getByRole("button", { name: "Весы признаны непригодными" })
    .click();
}

// Page-side marks: the click on the save button and the moment the page hands the finished file
// to the browser's download (the object address of the answer).
function markClickAndHandOff() {
  document.addEventListener(
    "click",
    (event) => {
      if (
        event.target
          .closest?.("button")
          ?.textContent?.includes("Сохранить протокол")
      ) {
        window.__clicked = performance.now();
      }
    },
    true,
  );
  const make = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (file) => {
    window.__handedOff = performance.now();
    return make(file);
  };
}

// Resolves to [click to finished download, click to hand-over] in milliseconds.
async function timeBrowserCreation(page) {
  const started = performance.now();
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: "Сохранить протокол" }).click(),
  ]);
  await download.path();
  const elapsed = performance.now() - started;
  const handOff = await page.evaluate(
    () => window.__handedOff - window.__clicked,
  );
  await download.delete();
  // The next creation starts once this one has ended on the page too.
  await page
    .getByRole("button", { name: "Сохранить протокол" })
    .waitFor({ state: "visible" });
  return [elapsed, handOff];
}

async function timeBackendCreation(backendURL, body) {
  const started = performance.now();
  const response = await fetch(`${backendURL}/protocols/`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body,
  });
  await response.arrayBuffer();
  if (!response.ok) throw new Error(`backend answered ${response.status}`);
  return performance.now() - started;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function main() {
  const { startKalvorServers, E2E_ADMIN_PASSWORD } = await importBundled(
    "e2e/kalvorServers.ts",
  );
  const servers = await startKalvorServers();
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
  });
  try {
    const template = await makeTemplate(servers.baseURL, E2E_ADMIN_PASSWORD);
    const page = await browser.newPage({
      acceptDownloads: true,
      baseURL: servers.baseURL,
    });
    let body;
    page.on("request", (sent) => {
      if (sent.method() === "POST" && sent.url().endsWith("/api/protocols/"))
        body = sent.postData();
    });
    await page.addInitScript(markClickAndHandOff);
    await page.goto(`/templates/${template.id}/protocols`);
    await page.getByLabel("Заводской номер").waitFor();
    await fillForm(page);

    // Browser and backend runs alternate, so that both meet the same load of the machine.
    const browserTimes = [];
    const handOffs = [];
    const backendTimes = [];
    for (let run = 0; run < WARMUP_RUNS + RUNS; run++) {
      const [elapsed, handOff] = await timeBrowserCreation(page);
      const direct = await timeBackendCreation(servers.backendURL, body);
      if (run < WARMUP_RUNS) continue;
      browserTimes.push(elapsed);
      handOffs.push(handOff);
      backendTimes.push(direct);
    }
    const cells = Object.keys(JSON.parse(body).cells_to_update).length;
    const ours = median(browserTimes);
    const theirs = median(backendTimes);
    console.log(
      `fixture ${template.fixture}, ${ELEMENTS.length} elements, ${cells} report cells sent`,
    );
    console.log(
      `browser: click to finished download   median ${ours.toFixed(1)} ms over ${RUNS} runs`,
    );
    console.log(
      `page:    click to file handed over     median ${median(handOffs).toFixed(1)} ms`,
    );
    console.log(
      `backend: POST /protocols/ directly     median ${theirs.toFixed(1)} ms over ${RUNS} runs`,
    );
    console.log(
      `ratio browser / backend: ${(ours / theirs).toFixed(2)} (goal: at most 1.5)`,
    );
    console.log(
      `ratio page part / backend: ${(median(handOffs) / theirs).toFixed(2)}`,
    );
  } finally {
    await browser.close();
    await servers.stop();
  }
}

await main();
