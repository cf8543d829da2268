// The templates catalogue with 1000 templates in 20 groups, in Chromium against the real
// kalvor and kalvor-backend. Prints the median of each figure against its goal:
//   first cards: from the templates list's arrival to the first drawn frame with cards (< 500 ms)
//   search keystroke: from a key press in the name search to the next drawn frame (< 50 ms)
//   drop: from releasing a dragged card to the next drawn frame (< 50 ms)
// Run from the repository root after a build, with the two programs named as for the browser
// tests (scripts/dev-build.sh prints them):
//   KALVOR_BIN=... KALVOR_BACKEND_BIN=... node bench/catalogue.mjs
// Chromium is Debian's (or CHROMIUM_PATH). A benchmark, not a test: nothing fails on a figure.

import { createRequire } from "node:module";
import { startKalvorServers } from "./lib/servers.mjs";
import { armFrameTimer, frameTime } from "./lib/frameTimer.mjs";

const webRequire = createRequire(
  new URL("../web/package.json", import.meta.url),
);
const { chromium } = webRequire("@playwright/test");

const GROUPS = 20;
const TEMPLATES = 1000;
const LOADS = 5;
const KEYSTROKES = 10;
const DROPS = 8;
const INSTRUMENTS = [
  "Манометр",
  "Вольтметр",
  "Амперметр",
  "Термометр",
  "Весы",
  "Секундомер",
];

async function post(baseURL, path, body) {
  const response = await fetch(`${baseURL}/api${path}`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`POST ${path}: ${response.status}`);
  return (await response.json()).id;
}

async function fill(baseURL) {
  const type = await post(baseURL, "/attributes/", {
    name: "Тип прибора",
    is_required: false,
  });
  const registry = await post(baseURL, "/attributes/", {
    name: "Номер в госреестре",
    is_required: true,
  });
  const groups = [];
  for (let g = 0; g < GROUPS; g += 1)
    groups.push(await post(baseURL, "/groups/", { name: `Группа ${g + 1}` }));
  const perGroup = TEMPLATES / GROUPS;
  const creations = [];
  for (let i = 0; i < TEMPLATES; i += 1) {
    creations.push(() =>
      post(baseURL, "/templates/", {
        name: `${INSTRUMENTS[i % INSTRUMENTS.length]} модель ${i + 1}`,
        elements: {},
        group_id: groups[Math.floor(i / perGroup)],
        order: ((i % perGroup) + 1) * 1000,
        attributes: [
          { attribute_id: type, value: `Тип ${i % 7}` },
          { attribute_id: registry, value: `${10000 + i}-${i % 100}` },
        ],
      }),
    );
  }
  for (let start = 0; start < creations.length; start += 16) {
    await Promise.all(
      creations.slice(start, start + 16).map((create) => create()),
    );
  }
}

// Records, in the page, when the first card is attached and the frame after it is drawn.
function watchFirstCards() {
  window.__firstCardsDrawn = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (!document.querySelector('[role="article"]')) return;
      observer.disconnect();
      requestAnimationFrame(() =>
        setTimeout(() => resolve(performance.now()), 0),
      );
    });
    observer.observe(document, { childList: true, subtree: true });
  });
}

async function firstCards(page) {
  await page.goto("/templates");
  const drawn = await page.evaluate(() => window.__firstCardsDrawn);
  const arrived = await page.evaluate(() => {
    const list = performance
      .getEntriesByType("resource")
      .find((entry) => new URL(entry.name).pathname === "/api/templates/");
    return list?.responseEnd;
  });
  if (arrived === undefined)
    throw new Error("the templates list was not requested");
  return drawn - arrived;
}

// Arms a timer on the next event of `type`, ended by the frame drawn after that event's work.

async function searchKeystrokes(page) {
  const search = page.getByRole("combobox", { name: "Поиск по названию" });
  const times = [];
  for (let i = 0; i < KEYSTROKES; i += 1) {
    await search.fill("");
    await search.focus();
    await armFrameTimer(page, "input");
    await page.keyboard.type("М");
    times.push(await frameTime(page));
  }
  await search.fill("");
  await page.keyboard.press("Escape");
  return times;
}

async function drops(page) {
  const times = [];
  for (let i = 0; i < DROPS; i += 1) {
    const section = page.getByRole("region", { name: "Группа 1", exact: true });
    await section.scrollIntoViewIfNeeded();
    const cards = section.getByRole("article");
    const from = await cards.nth(0).boundingBox();
    const to = await cards.nth(2).boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(
      from.x + from.width / 2 + 12,
      from.y + from.height / 2,
      { steps: 3 },
    );
    await page.mouse.move(to.x + to.width + 6, to.y + to.height / 2, {
      steps: 10,
    });
    await armFrameTimer(page, "pointerup");
    await page.mouse.up();
    times.push(await frameTime(page));
  }
  return times;
}

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function report(name, values, goal) {
  const value = median(values);
  const verdict = value < goal ? "meets" : "MISSES";
  console.log(
    `${name.padEnd(18)} median ${value.toFixed(1).padStart(7)} ms  (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}; goal < ${goal} ms: ${verdict})`,
  );
}

const servers = await startKalvorServers();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  chromiumSandbox: process.getuid?.() !== 0,
});
try {
  await fill(servers.baseURL);
  const page = await browser.newPage({
    baseURL: servers.baseURL,
    viewport: { width: 1920, height: 1080 },
  });
  await page.addInitScript(watchFirstCards);
  const loads = [];
  for (let i = 0; i < LOADS; i += 1) loads.push(await firstCards(page));
  await page.getByRole("article").first().waitFor();
  // Sections far from the window draw frames instead of cards, once the page knows what is in view.
  await page.waitForTimeout(1000);
  const cards = await page.getByRole("article").count();
  console.log(
    `catalogue of ${TEMPLATES} templates in ${GROUPS} groups, ${cards} cards drawn`,
  );
  report("first cards", loads, 500);
  report("search keystroke", await searchKeystrokes(page), 50);
  report("drop", await drops(page), 50);
} finally {
  await browser.close();
  await servers.stop();
}
