// The interface designer over a form of 300 elements, in Chromium against the real kalvor and
// kalvor-backend. Prints each figure against its goal, and how much slower a move is with 300
// elements than with 10 (near 1 when only the moved element's preview is drawn again):
//   open: from the address to the drawn last element (< 2000 ms)
//   arrow move: from the key press on a focused element to the next drawn frame (< 50 ms)
//   drag end: from the mouse release after a drag to the next drawn frame (< 50 ms)
// Run from the repository root after a build, with the two programs named as for the browser
// tests (scripts/dev-build.sh prints them):
//   KALVOR_BIN=... KALVOR_BACKEND_BIN=... node bench/designer.mjs
// Chromium is Debian's (or CHROMIUM_PATH). A benchmark, not a test: nothing fails on a figure.

import { createRequire } from "node:module";
import { ADMIN_PASSWORD, startKalvorServers } from "./lib/servers.mjs";
import { armFrameTimer, frameTime } from "./lib/frameTimer.mjs";

const webRequire = createRequire(
  new URL("../web/package.json", import.meta.url),
);
const { chromium } = webRequire("@playwright/test");

const ROUNDS = 20;

// Elements of three kinds in rotation, placed in rows of four, written as the designer would.
function elementsOf(count) {
  const kinds = ["text", "select", "note"];
  const elements = {};
  for (let i = 0; i < count; i += 1) {
    const id = `e${i}`;
    elements[id] = {
      id,
      type: kinds[i % kinds.length],
      label: `Поле ${i + 1}`,
      name: `Поле ${i + 1}`,
      placeholder: "",
      required: i % 5 === 0,
      options: [{ value: "1", label: "Один" }],
      content: "**Примечание** к полю",
      targetCells: [{ sheet: "L", cell: `B${(i % 150) + 1}` }],
      order: i,
      layout: {
        x: 20 + (i % 4) * 290,
        y: 20 + Math.floor(i / 4) * 100,
        width: 270,
        height: 80,
        zIndex: 1,
      },
    };
  }
  return elements;
}

async function createTemplate(request, count) {
  const created = await request.post("/api/templates/", {
    data: {
      name: `Форма из ${count} полей`,
      elements: elementsOf(count),
      group_id: null,
    },
  });
  if (!created.ok()) throw new Error(`template: ${created.status()}`);
  return (await created.json()).id;
}

// Arms a timer on the next event of `type`, ended by the frame drawn after that event's work.

// Opens the designer on a template of `count` elements and times its first drawing, a keyboard
// move and the end of a drag of the first element.
async function measure(page, count) {
  const id = await createTemplate(page.request, count);
  const opened = performance.now();
  await page.goto(`/templates/${id}/elements`);
  const last = page.getByRole("button", {
    name: `Элемент «Поле ${count}»`,
    exact: true,
  });
  await last.waitFor();
  const open = performance.now() - opened;

  const first = page.getByRole("button", {
    name: "Элемент «Поле 1»",
    exact: true,
  });
  const moves = [];
  const drops = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    await first.focus();
    await armFrameTimer(page, "keydown");
    await page.keyboard.press(round % 2 === 0 ? "ArrowDown" : "ArrowUp");
    moves.push(await frameTime(page));

    const box = await first.boundingBox();
    await page.mouse.move(box.x + 40, box.y + 40);
    await page.mouse.down();
    await page.mouse.move(
      box.x + 40 + (round % 2 === 0 ? 40 : -40),
      box.y + 40,
      { steps: 4 },
    );
    await armFrameTimer(page, "mouseup");
    await page.mouse.up();
    drops.push(await frameTime(page));
  }
  return { open, moves, drops };
}

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function report(name, value, goal) {
  const verdict = value < goal ? "meets" : "MISSES";
  console.log(
    `${name.padEnd(30)} ${value.toFixed(1).padStart(8)} ms  (goal < ${goal} ms: ${verdict})`,
  );
}

const servers = await startKalvorServers();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  chromiumSandbox: process.getuid?.() !== 0,
});
try {
  const page = await browser.newPage({
    baseURL: servers.baseURL,
    viewport: { width: 1920, height: 1080 },
  });
  // Through the login page, which also records the administrator in the browser.
  await page.goto("/login");
  await page.getByPlaceholder("Пароль").fill(ADMIN_PASSWORD);
  await page.getByRole("button", { name: "Войти" }).click();
  await page.waitForURL(/\/templates$/);
  const small = await measure(page, 10);
  const large = await measure(page, 300);
  report("open, 300 elements", large.open, 2000);
  report("arrow move, 300 elements", median(large.moves), 50);
  report("drag end, 300 elements", median(large.drops), 50);
  console.log(
    `move with 300 elements / with 10: ${(median(large.moves) / median(small.moves)).toFixed(2)}; ` +
      `drag end: ${(median(large.drops) / median(small.drops)).toFixed(2)} ` +
      "(near 1 when only the moved element is drawn again)",
  );
} finally {
  await browser.close();
  await servers.stop();
}
