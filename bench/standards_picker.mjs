// The standards picker of a protocol form over 1000 standards, in Chromium against the real
// kalvor and kalvor-backend. Prints the median of each figure against its goal, and its ratio to
// the same figure over 10 standards, which shows what the long list costs on a busy machine too:
//   open: from the click on "Настроить" to the drawn frame with the list (< 200 ms)
//   search keystroke: from a key press in the search to the next drawn frame (< 50 ms)
//   choose: from a click on an available standard to the next drawn frame (< 50 ms)
// Run from the repository root after a build, with the two programs named as for the browser
// tests (scripts/dev-build.sh prints them):
//   KALVOR_BIN=... KALVOR_BACKEND_BIN=... node bench/standards_picker.mjs
// Chromium is Debian's (or CHROMIUM_PATH). A benchmark, not a test: nothing fails on a figure.

import { createRequire } from "node:module";
import { ADMIN_PASSWORD, startKalvorServers } from "./lib/servers.mjs";
import { armFrameTimer, frameTime } from "./lib/frameTimer.mjs";

const webRequire = createRequire(
  new URL("../web/package.json", import.meta.url),
);
const { chromium } = webRequire("@playwright/test");

const STANDARDS = 1000;
const FEW_STANDARDS = 10;
const ROUNDS = 8;

const DAY_MS = 86_400_000;
const day = (offset) =>
  new Date(Date.now() + offset * DAY_MS).toISOString().slice(0, 10);

// Standards and a template with one standards field, written as an administrator would.
async function fill(request, count) {
  const login = await request.post("/api/auth/login", {
    data: { password: ADMIN_PASSWORD },
  });
  if (!login.ok()) throw new Error(`login: ${login.status()}`);
  const creations = [];
  for (let i = 0; i < count; i += 1) {
    creations.push(() =>
      request.post("/api/standards/", {
        data: {
          name: `Гиря эталонная ${i + 1} класса точности F1`,
          protocol_name: `ГЭ-${i + 1}`,
          registry_number: `${40000 + i}-09`,
          range: `${(i % 20) + 1} кг`,
          accuracy: "F1",
          // One in ten has expired, so that the marks are drawn too.
          valid_until: day(i % 10 === 0 ? -30 : 400),
        },
      }),
    );
  }
  for (let start = 0; start < creations.length; start += 16) {
    await Promise.all(
      creations.slice(start, start + 16).map((create) => create()),
    );
  }
  const created = await request.post("/api/templates/", {
    data: { name: "Весы", elements: {}, group_id: null },
  });
  const { id } = await created.json();
  const element = {
    id: "standards-1",
    type: "standards",
    label: "Эталоны",
    name: "Эталоны",
    placeholder: "",
    required: false,
    options: [],
    targetCells: [{ sheet: "L", cell: "A29" }],
    order: 0,
    layout: { x: 50, y: 50, width: 640, height: 200, zIndex: 1 },
    maxItems: 12,
    selectedStandards: [],
  };
  const patched = await request.patch(`/api/templates/${id}`, {
    data: { name: "Весы", elements: { [element.id]: element } },
  });
  if (!patched.ok()) throw new Error(`template: ${patched.status()}`);
  return id;
}

// Arms a timer on the next event of `type`, ended by the frame drawn after that event's work.

async function measure(page) {
  const opens = [];
  const keystrokes = [];
  const choices = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    await armFrameTimer(page, "click");
    await page.getByRole("button", { name: "Настроить" }).click();
    opens.push(await frameTime(page));
    const picker = page.getByRole("dialog");
    await picker.getByRole("button", { name: /^ГЭ-2 / }).waitFor();

    await armFrameTimer(page, "click");
    await picker
      .getByRole("button", { name: new RegExp(`^ГЭ-${round + 2} `) })
      .click();
    choices.push(await frameTime(page));

    const search = picker.getByRole("textbox", { name: "Поиск эталонов" });
    await search.focus();
    await armFrameTimer(page, "input");
    await page.keyboard.type("1");
    keystrokes.push(await frameTime(page));
    await picker.getByRole("button", { name: "Отмена" }).click();
    await picker.waitFor({ state: "hidden" });
  }
  return { opens, keystrokes, choices };
}

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One fresh pair of servers and one page per size, so that both start from the same state.
async function figuresFor(browser, count) {
  const servers = await startKalvorServers();
  try {
    const page = await browser.newPage({
      baseURL: servers.baseURL,
      viewport: { width: 1920, height: 1080 },
    });
    const id = await fill(page.request, count);
    await page.goto(`/templates/${id}/protocols`);
    await page.getByText("Эталоны не выбраны").waitFor();
    const figures = await measure(page);
    await page.close();
    return figures;
  } finally {
    await servers.stop();
  }
}

function report(name, values, fewValues, goal) {
  const value = median(values);
  const verdict = value < goal ? "meets" : "MISSES";
  const ratio = value / median(fewValues);
  console.log(
    `${name.padEnd(18)} median ${value.toFixed(1).padStart(7)} ms  (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}; goal < ${goal} ms: ${verdict}; ${ratio.toFixed(2)} × the ${FEW_STANDARDS}-standard figure)`,
  );
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  chromiumSandbox: process.getuid?.() !== 0,
});
try {
  const few = await figuresFor(browser, FEW_STANDARDS);
  const many = await figuresFor(browser, STANDARDS);
  console.log(`standards picker over ${STANDARDS} standards`);
  report("open", many.opens, few.opens, 200);
  report("search keystroke", many.keystrokes, few.keystrokes, 50);
  report("choose", many.choices, few.choices, 50);
} finally {
  await browser.close();
}
