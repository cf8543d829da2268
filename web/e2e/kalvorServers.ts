import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The administrator password the backend is started with.
export const E2E_ADMIN_PASSWORD = "kalvor-e2e-пароль";

const START_TIMEOUT_MS = 30_000;
const STOP_TIMEOUT_MS = 5_000;
const START_ATTEMPTS = 3;
const OUTPUT_KEPT_CHARS = 4_000;

export interface KalvorServers {
  baseURL: string;
  backendURL: string;
  stop: () => Promise<void>;
}

function requiredBinary(variable: string): string {
  const path = process.env[variable];
  if (!path) throw new Error(`${variable} must name the built program the tests start`);
  return path;
}

async function freeLoopbackPort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      probe.close(() =>
        typeof address === "object" && address
          ? resolve(address.port)
          : reject(new Error("no loopback port was assigned")),
      );
    });
  });
}

interface RunningProgram {
  child: ChildProcess;
  output: () => string;
  exited: Promise<number | null>;
}

function run(program: string, args: string[], env: NodeJS.ProcessEnv): RunningProgram {
  const child = spawn(program, args, { env, stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  const keep = (chunk: Buffer) => {
    output = (output + chunk.toString()).slice(-OUTPUT_KEPT_CHARS);
  };
  child.stdout?.on("data", keep);
  child.stderr?.on("data", keep);
  const exited = new Promise<number | null>((resolve) => {
    child.once("exit", (code) => resolve(code));
    child.once("error", (error) => {
      keep(Buffer.from(String(error)));
      resolve(null);
    });
  });
  return { child, output: () => output, exited };
}

async function answers(url: string): Promise<boolean> {
  try {
    await fetch(url, { signal: AbortSignal.timeout(1_000) });
    return true;
  } catch {
    return false;
  }
}

const EXITED = Symbol("exited");

// Resolves once the URL gives any HTTP answer; fails if the program ends or takes too long.
async function waitUntilAnswering(url: string, program: RunningProgram): Promise<void> {
  const exited = program.exited.then(() => EXITED);
  const deadline = Date.now() + START_TIMEOUT_MS;
  while (Date.now() < deadline) {
    const outcome = await Promise.race([answers(url), exited]);
    if (outcome === EXITED) throw new ProgramEnded(program.output());
    if (outcome) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${url} did not answer within ${START_TIMEOUT_MS} ms:\n${program.output()}`);
}

class ProgramEnded extends Error {
  constructor(output: string) {
    super(`the program ended before it answered:\n${output}`);
  }
}

async function stop(program: RunningProgram): Promise<void> {
  if (program.child.exitCode !== null || program.child.signalCode !== null) return;
  program.child.kill("SIGTERM");
  const timer = setTimeout(() => program.child.kill("SIGKILL"), STOP_TIMEOUT_MS);
  await program.exited;
  clearTimeout(timer);
}

// Another process may take a free port between the probe and the program's bind; then retry.
async function startOnFreePort(
  describe: (port: number) => { program: string; args: string[]; readyURL: string },
  env: NodeJS.ProcessEnv,
): Promise<{ program: RunningProgram; port: number }> {
  for (let attempt = 1; ; attempt += 1) {
    const port = await freeLoopbackPort();
    const { program, args, readyURL } = describe(port);
    const running = run(program, args, env);
    try {
      await waitUntilAnswering(readyURL, running);
      return { program: running, port };
    } catch (error) {
      await stop(running);
      if (!(error instanceof ProgramEnded) || attempt === START_ATTEMPTS) {
        throw new Error(`${program} ${args.join(" ")} did not start: ${(error as Error).message}`);
      }
    }
  }
}

export async function startKalvorServers(): Promise<KalvorServers> {
  const kalvorBinary = requiredBinary("KALVOR_BIN");
  const backendBinary = requiredBinary("KALVOR_BACKEND_BIN");
  const dataFolder = await mkdtemp(join(tmpdir(), "kalvor-e2e-"));
  const env = { ...process.env, KALVOR_ADMIN_PASSWORD: E2E_ADMIN_PASSWORD };
  const started: RunningProgram[] = [];
  const stopAll = async () => {
    await Promise.all(started.map(stop));
    await rm(dataFolder, { recursive: true, force: true });
  };
  try {
    const backend = await startOnFreePort(
      (port) => ({
        program: backendBinary,
        args: ["--listen", `127.0.0.1:${port}`, "--db", join(dataFolder, "kalvor.db")],
        readyURL: `http://127.0.0.1:${port}/auth/session`,
      }),
      env,
    );
    started.push(backend.program);
    const backendURL = `http://127.0.0.1:${backend.port}`;
    const kalvor = await startOnFreePort(
      (port) => ({
        program: kalvorBinary,
        args: ["--port", String(port), "--api", backendURL],
        readyURL: `http://127.0.0.1:${port}/`,
      }),
      env,
    );
    started.push(kalvor.program);
    return {
      baseURL: `http://127.0.0.1:${kalvor.port}`,
      backendURL,
      stop: stopAll,
    };
  } catch (error) {
    await stopAll();
    throw error;
  }
}
