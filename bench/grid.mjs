// Spreadsheet grid benchmark in Chromium against the real kalvor and kalvor-backend.
// Run from the repository root after `scripts/dev-build.sh NAME`, with the two variables it prints:
//   KALVOR_BIN=... KALVOR_BACKEND_BIN=... node bench/grid.mjs
// It saves a full 150 x 26 workbook in both sheets (formulas in R) for a new template, opens its
// editor and prints: the time from the data's arrival to the first drawn cells (goal < 300 ms),
// the time from a keystroke in a cell to its repaint (goal < 16 ms), and the frames and long
// tasks while both panes scroll (goal: no long task over 50 ms). Figures, not a timed test.

import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { ADMIN_PASSWORD, startKalvorServers } from "./lib/servers.mjs";

const webRequire = createRequire(
  new URL("../web/package.json", import.meta.url),
);
const { chromium } = webRequire("@playwright/test");

const ROWS = 150;
const COLS = 26;
const KEYSTROKES = 40;
const SCROLL_FRAMES = 180;

const letter = (col) => String.fromCharCode(65 + col);

function fullSheets() {
  const report = {};
  const calculations = {};
  for (let row = 1; row <= ROWS; row++) {
    for (let col = 0; col < COLS; col++) {
      const address = `${letter(col)}${row}`;
      report[address] = col % 3 === 0 ? `Текст ${address}` : row * 100 + col;
      calculations[address] =
        col === 0
          ? `=L!B${row}*2`
          : col % 2 === 0
            ? `=СУММ(L!B${row}:C${row})+${letter(col - 1)}${row}`
            : `=${letter(col - 1)}${row}+1`;
    }
  }
  return { report, calculations };
}

async function prepareTemplate(page) {
  await page.goto("/login");
  await page.getByPlaceholder("Пароль").fill(ADMIN_PASSWORD);
  await page.getByRole("button", { name: "Войти" }).click();
  await page.waitForURL(/\/templates$/);
  const created = await page.request.post("/api/templates/", {
    data: { name: "Бенчмарк сетки", elements: {} },
  });
  const { id } = await created.json();
  const { report, calculations } = fullSheets();
  for (const [name, cells] of [
    ["L", report],
    ["R", calculations],
  ]) {
    const response = await page.request.post("/api/sheets/", {
      data: { name, cells, template_id: id },
    });
    if (!response.ok())
      throw new Error(`saving sheet ${name} failed: ${response.status()}`);
  }
  return id;
}

// Records when each API answer arrived and when the loaded data was first drawn.
function instrumentPage() {
  const arrivals = [];
  const originalFetch = window.fetch;
  window.fetch = async (...args) => {
    const response = await originalFetch(...args);
    const url = String(args[0]?.url ?? args[0]);
    if (url.includes("/api/")) {
      const json = response.json.bind(response);
      response.json = async () => {
        const body = await json();
        arrivals.push(performance.now());
        return body;
      };
    }
    return response;
  };
  window.__gridBench = { arrivals, firstCells: null };
  const observer = new MutationObserver(() => {
    const report = document.querySelector(
      '[role="grid"][aria-label^="Лист L"] [aria-label="A1"]',
    );
    const calculations = document.querySelector(
      '[role="grid"][aria-label^="Лист R"] [aria-label="A1"]',
    );
    if (
      report?.textContent === "Текст A1" &&
      calculations?.textContent === "202"
    ) {
      window.__gridBench.firstCells = performance.now();
      observer.disconnect();
    }
  });
  document.addEventListener("DOMContentLoaded", () =>
    observer.observe(document.body, {
      childList: true,
      subtree: true,
      characterData: true,
    }),
  );
}

async function measureFirstCells(page, id) {
  await page.goto(`/templates/${id}/edit`);
  await page.waitForFunction(
    () => window.__gridBench.firstCells !== null,
    null,
    {
      timeout: 30_000,
    },
  );
  return page.evaluate(() => {
    const { arrivals, firstCells } = window.__gridBench;
    const lastArrival = Math.max(
      ...arrivals.filter((time) => time <= firstCells),
    );
    return firstCells - lastArrival;
  });
}

async function measureKeystrokes(page) {
  await page
    .getByRole("grid", { name: /^Лист R/ })
    .getByRole("gridcell", { name: "C5" })
    .click();
  await page.keyboard.press("F2");
  await page.evaluate(() => {
    window.__keystrokes = [];
    document.addEventListener(
      "keydown",
      () => {
        const start = performance.now();
        // The frame after the keystroke has been painted when a task queued from its
        // animation frame runs.
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () =>
            window.__keystrokes.push(performance.now() - start);
          channel.port2.postMessage(null);
        });
      },
      { capture: true },
    );
  });
  for (let n = 0; n < KEYSTROKES; n++) {
    await page.keyboard.press(n % 10 === 9 ? "Backspace" : String(n % 10));
    await page.waitForTimeout(30);
  }
  await page.keyboard.press("Escape");
  return page.evaluate(() => window.__keystrokes);
}

async function measureScrolling(page) {
  return page.evaluate(async (frames) => {
    const scrollers = [...document.querySelectorAll('[role="grid"]')].map(
      (grid) =>
        [...grid.querySelectorAll("div")].find(
          (div) => div.style.overflow === "auto",
        ),
    );
    const longTasks = [];
    const observer = new PerformanceObserver((list) =>
      list.getEntries().forEach((entry) => longTasks.push(entry.duration)),
    );
    observer.observe({ type: "longtask" });
    const intervals = [];
    let last = performance.now();
    for (let frame = 0; frame < frames; frame++) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const now = performance.now();
      intervals.push(now - last);
      last = now;
      const down = frame < frames / 2 ? 1 : -1;
      for (const scroller of scrollers) {
        scroller.scrollTop += down * 84;
        scroller.scrollLeft += down * 24;
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
    observer.disconnect();
    return { intervals, longTasks };
  }, SCROLL_FRAMES);
}

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) =>
  [...values].sort((a, b) => a - b)[
    Math.min(values.length - 1, Math.floor(values.length * p))
  ];
const ms = (value) => `${value.toFixed(1)} ms`;

async function main() {
  const servers = await startKalvorServers();
  const browser = await chromium.launch({
    executablePath:
      process.env.CHROMIUM_PATH ??
      execFileSync("which", ["chromium"]).toString().trim(),
    chromiumSandbox: process.getuid?.() !== 0,
  });
  try {
    const context = await browser.newContext({
      baseURL: servers.baseURL,
      viewport: { width: 1920, height: 1080 },
    });
    const page = await context.newPage();
    const id = await prepareTemplate(page);
    await page.addInitScript(instrumentPage);

    const firstCells = await measureFirstCells(page, id);
    const keystrokes = await measureKeystrokes(page);
    const scrolling = await measureScrolling(page);

    const maxLongTask = Math.max(0, ...scrolling.longTasks);
    console.log(`grid ${ROWS} x ${COLS} in both sheets, formulas in R`);
    console.log(
      `first cells after the data arrived: ${ms(firstCells)} (goal < 300 ms)`,
    );
    console.log(
      `keystroke to repaint: median ${ms(median(keystrokes))}, p95 ${ms(percentile(keystrokes, 0.95))}` +
        ` over ${keystrokes.length} keys (goal < 16 ms)`,
    );
    console.log(
      `scrolling both panes: ${scrolling.intervals.length} frames, median ${ms(median(scrolling.intervals))},` +
        ` p95 ${ms(percentile(scrolling.intervals, 0.95))}; long tasks ${scrolling.longTasks.length},` +
        ` longest ${ms(maxLongTask)} (goal: none over 50 ms)`,
    );
  } finally {
    await browser.close();
    await servers.stop();
  }
}

await main();
