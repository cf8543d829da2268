// Formula engine benchmark against HyperFormula, measured in the same run.
// Run from the repository root after `npm install` in web/:  node bench/engine.mjs
// It bundles the engine for node with rolldown (installed with Vite), runs each workload on
// both engines and prints median times and the ratio ours / HyperFormula (goal: <= 0.5).
// Each engine runs in a worker thread of its own, so that neither pays for collecting the
// other's garbage: sharing one heap made the smaller engine's edits look several times slower.

import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import {
  isMainThread,
  parentPort,
  Worker,
  workerData,
} from "node:worker_threads";
import { importBundled, webRequire } from "./lib/bundled.mjs";

// Collect garbage before each measured run, so that one run does not pay for the last.
setFlagsFromString("--expose-gc");
const collectGarbage = runInNewContext("gc");

const ROWS = 150;
const COLS = 26;
const RUNS = 15;
const WARMUP_RUNS = 3;
const LICENSE = { licenseKey: "gpl-v3" };

function loadEngine() {
  return importBundled("src/engine/workbook.ts");
}

const letter = (col) => String.fromCharCode(65 + col);
const address = (row, col) => `${letter(col)}${row + 1}`;

function everyPosition(visit) {
  for (let row = 0; row < ROWS; row++)
    for (let col = 0; col < COLS; col++) visit(row, col);
}

/** Sheets as cell maps (ours) and as arrays of rows (HyperFormula). */
function sheetsOf(build) {
  const maps = { L: {}, R: {} };
  const arrays = { L: [], R: [] };
  for (const sheet of ["L", "R"]) {
    everyPosition((row, col) => {
      const content = build(sheet, row, col);
      (arrays[sheet][row] ??= [])[col] = content ?? null;
      if (content !== undefined) maps[sheet][address(row, col)] = content;
    });
  }
  return { maps, arrays };
}

const numbers = (row, col) => ((row * COLS + col) % 97) + 1;

/** R reads the cell above and the cell to the left; the first row and column read L. */
const fullWorkbook = sheetsOf((sheet, row, col) => {
  if (sheet === "L") return numbers(row, col);
  const above = row > 0 ? address(row - 1, col) : `L!${address(row, col)}`;
  const left = col > 0 ? address(row, col - 1) : `L!${address(row, col)}`;
  return `=${above}+${left}`;
});

const FAN_OUT = 7000;
const fanOutWorkbook = sheetsOf((sheet, row, col) => {
  const index = row * COLS + col;
  if (sheet === "L")
    return index === 0 ? 1 : index <= FAN_OUT - ROWS * COLS ? "=A1*2" : 5;
  return "=L!A1*2";
});

function rangeSumWorkbook(sumName) {
  return sheetsOf((sheet, row, col) => {
    if (sheet === "L") return numbers(row, col);
    const top = row % (ROWS - 9);
    const left = col % (COLS - 9);
    return `=${sumName}(L!${address(top, left)}:${address(top + 9, left + 9)})`;
  });
}

/** The same edit as in the full workbook, with nothing else in the workbook. */
const singleCellWorkbook = sheetsOf((sheet, row, col) =>
  sheet === "R" && row === ROWS - 1 && col === COLS - 1 ? 0 : undefined,
);

const ourSums = rangeSumWorkbook("СУММ");
const theirSums = rangeSumWorkbook("SUM");

function ours(Workbook) {
  const names = [];
  for (const sheet of ["L", "R"])
    everyPosition((row, col) => names.push(`${sheet}!${address(row, col)}`));
  return {
    load(data) {
      const workbook = new Workbook();
      workbook.addSheet("L");
      workbook.addSheet("R");
      workbook.fromJSON(data.maps);
      return workbook;
    },
    readAll(workbook) {
      let last;
      for (const name of names) last = workbook.getValue(name);
      return last;
    },
    edit(workbook, sheet, row, col, value) {
      workbook.setCell(`${sheet}!${address(row, col)}`, value);
    },
    read(workbook, sheet, row, col) {
      return workbook.getValue(`${sheet}!${address(row, col)}`);
    },
    dispose() {},
  };
}

function theirs() {
  const { HyperFormula } = webRequire("hyperformula");
  return {
    load(data) {
      return HyperFormula.buildFromSheets(data.arrays, LICENSE);
    },
    readAll(engine) {
      let last;
      for (const name of ["L", "R"])
        last = engine.getSheetValues(engine.getSheetId(name));
      return last[ROWS - 1][COLS - 1];
    },
    edit(engine, sheet, row, col, value) {
      engine.setCellContents({ sheet: engine.getSheetId(sheet), row, col }, [
        [value],
      ]);
    },
    read(engine, sheet, row, col) {
      return engine.getCellValue({ sheet: engine.getSheetId(sheet), row, col });
    },
    dispose(engine) {
      engine.destroy();
    },
  };
}

function median(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** One measured run of a workload; `prepare` builds what it needs outside the measured time. */
function runOnce(api, { prepare = () => undefined, measure }, run) {
  const prepared = prepare(api);
  collectGarbage();
  const start = performance.now();
  const made = measure(api, prepared, run);
  const elapsed = performance.now() - start;
  api.dispose(made ?? prepared);
  return elapsed;
}

const loaded = (data) => (api) => {
  const engine = api.load(data);
  api.readAll(engine);
  return engine;
};

/** A hundred edits, so that the one-time cost of a fresh workbook does not hide the rest. */
function editLastCell(api, engine, run) {
  for (let edit = 0; edit < 100; edit++) {
    api.edit(engine, "R", ROWS - 1, COLS - 1, run * 100 + edit);
    api.read(engine, "R", ROWS - 1, COLS - 1);
  }
}

function workloads(sumsFor) {
  return [
    {
      name: "load 2 x 150 x 26 (R all formulas) and read every value",
      measure: (api) => loaded(fullWorkbook)(api),
    },
    {
      name: "edit L!A1, read every value",
      prepare: loaded(fullWorkbook),
      measure: (api, engine, run) => {
        api.edit(engine, "L", 0, 0, 1000 + run);
        api.readAll(engine);
      },
    },
    {
      name: `${FAN_OUT} formulas reading one cell: change it, read every value`,
      prepare: loaded(fanOutWorkbook),
      measure: (api, engine, run) => {
        api.edit(engine, "L", 0, 0, 2 + run);
        api.readAll(engine);
      },
    },
    {
      name: "3900 formulas summing 10 x 10 ranges: load and read every value",
      measure: (api) => loaded(sumsFor(api))(api),
    },
    {
      name: "100 edits of L!A1, each recomputing the 3900 chained cells",
      prepare: loaded(fullWorkbook),
      measure: (api, engine, run) => {
        for (let edit = 0; edit < 100; edit++) {
          api.edit(engine, "L", 0, 0, run * 100 + edit);
          api.readAll(engine);
        }
      },
    },
    {
      name: "100 single edits of L, each followed by reading every value",
      prepare: loaded(fullWorkbook),
      measure: (api, engine, run) => {
        for (let edit = 0; edit < 100; edit++) {
          api.edit(
            engine,
            "L",
            (edit * 37) % ROWS,
            (edit * 11) % COLS,
            run * 100 + edit,
          );
          api.readAll(engine);
        }
      },
    },
    {
      name: "(scaling) 100 edits of R!Z150, read by nothing, full workbook",
      prepare: loaded(fullWorkbook),
      measure: editLastCell,
    },
    {
      name: "(scaling) the same edits in a workbook of that cell alone",
      prepare: loaded(singleCellWorkbook),
      measure: editLastCell,
    },
  ];
}

/** The value of a few cells that both engines must agree on. */
function agreementValues(api) {
  return [
    [fullWorkbook, "R", ROWS - 1, COLS - 1],
    [fullWorkbook, "R", 20, 7],
    [fanOutWorkbook, "L", 100, 3],
  ].map(([data, sheet, row, col]) => {
    const engine = api.load(data);
    const value = api.read(engine, sheet, row, col);
    api.dispose(engine);
    return { cell: `${sheet}!${address(row, col)}`, value };
  });
}

function checkAgreement(mine, other) {
  mine.forEach(({ cell, value }, index) => {
    const theirs = other[index].value;
    if (Math.abs(value - theirs) > Math.abs(theirs) * 1e-9) {
      throw new Error(`engines disagree on ${cell}: ${value} vs ${theirs}`);
    }
  });
}

/** One engine's side: answers the main thread's requests for single measured runs. */
async function serveEngine(engine) {
  const api =
    engine === "ours" ? ours((await loadEngine()).Workbook) : theirs();
  const list = workloads(() => (engine === "ours" ? ourSums : theirSums));
  parentPort.on("message", (request) => {
    if (request.kind === "agreement") {
      parentPort.postMessage(agreementValues(api));
    } else {
      parentPort.postMessage(runOnce(api, list[request.workload], request.run));
    }
  });
  parentPort.postMessage("ready");
}

function startEngine(engine) {
  const worker = new Worker(new URL(import.meta.url), {
    workerData: { engine },
  });
  const replies = [];
  const waiting = [];
  worker.on("message", (message) =>
    waiting.length > 0 ? waiting.shift()(message) : replies.push(message),
  );
  worker.on("error", (error) => {
    console.error(error);
    process.exit(1);
  });
  const next = () =>
    replies.length > 0
      ? Promise.resolve(replies.shift())
      : new Promise((resolve) => waiting.push(resolve));
  const ask = (request) => {
    worker.postMessage(request);
    return next();
  };
  return next().then(() => ({ ask, stop: () => worker.terminate() }));
}

/** Median times of both engines, their runs taken in turns so that both meet the same load. */
async function compare(mine, other, workload) {
  const ourTimes = [];
  const theirTimes = [];
  for (let run = 0; run < WARMUP_RUNS + RUNS; run++) {
    const a = await mine.ask({ workload, run });
    const b = await other.ask({ workload, run });
    if (run < WARMUP_RUNS) continue;
    ourTimes.push(a);
    theirTimes.push(b);
  }
  return [median(ourTimes), median(theirTimes)];
}

async function main() {
  const [mine, other] = await Promise.all([
    startEngine("ours"),
    startEngine("theirs"),
  ]);
  checkAgreement(
    await mine.ask({ kind: "agreement" }),
    await other.ask({ kind: "agreement" }),
  );
  console.log(
    `median of ${RUNS} runs (after ${WARMUP_RUNS} warm-up runs), milliseconds`,
  );
  console.log(
    [
      "workload".padEnd(64),
      "ours".padStart(9),
      "HF".padStart(9),
      "ratio".padStart(7),
    ].join(""),
  );
  const names = workloads(() => ourSums).map((workload) => workload.name);
  for (const [index, name] of names.entries()) {
    const [a, b] = await compare(mine, other, index);
    console.log(
      [
        name.padEnd(64),
        a.toFixed(2).padStart(9),
        b.toFixed(2).padStart(9),
        (a / b).toFixed(2).padStart(7),
      ].join(""),
    );
  }
  await Promise.all([mine.stop(), other.stop()]);
}

if (isMainThread) await main();
else await serveEngine(workerData.engine);
