// Integration-test support: starts the real kalvor-backend on a fresh database and the real
// kalvor server forwarding /api/ to it, both on free loopback ports, and lets the request
// functions' relative "/api" URLs reach them through a fetch that also keeps the session cookie,
// as a browser would. Nothing here answers in place of the servers.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { createServer, connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const ADMIN_PASSWORD = "проверка-42";

export interface LiveServers {
  origin: string;
  backendOrigin: string;
  stop: () => Promise<void>;
}

function requiredEnv(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`Set ${name} to the built binary to run the integration tests`);
  return value;
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, () => {
      const address = probe.address();
      const port = typeof address === "object" && address ? address.port : 0;
      probe.close(() => resolve(port));
    });
  });
}

function exitText(child: ChildProcess, output: () => string): string {
  return `exited with ${child.exitCode ?? child.signalCode}: ${output()}`;
}

// The backend picks its own port (port 0) and names it on standard error.
function startBackend(bin: string, db: string): Promise<{ child: ChildProcess; port: number }> {
  const child = spawn(bin, ["--listen", "127.0.0.1:0", "--db", db], {
    env: { ...process.env, KALVOR_ADMIN_PASSWORD: ADMIN_PASSWORD },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let output = "";
  return new Promise((resolve, reject) => {
    child.stderr?.on("data", (chunk: Buffer) => {
      output += chunk.toString();
      const match = /listening on [\d.]+:(\d+)/.exec(output);
      if (match) resolve({ child, port: Number(match[1]) });
    });
    child.once("exit", () => reject(new Error(`kalvor-backend ${exitText(child, () => output)}`)));
    child.once("error", reject);
  });
}

function accepts(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1");
    socket.once("connect", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
  });
}

async function startServer(bin: string, backendPort: number) {
  const port = await freePort();
  const child = spawn(bin, ["--port", String(port), "--api", `http://127.0.0.1:${backendPort}`], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  let output = "";
  child.stderr?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  for (let attempt = 0; attempt < 200; attempt++) {
    if (child.exitCode !== null) throw new Error(`kalvor ${exitText(child, () => output)}`);
    if (await accepts(port)) return { child, port };
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  child.kill();
  throw new Error(`kalvor did not accept connections on port ${port}: ${output}`);
}

function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once("exit", () => resolve());
    child.kill("SIGTERM");
  });
}

// Relative URLs resolve against the server's origin; the session cookie travels like a browser's.
function installBrowserFetch(origin: string): () => void {
  const nativeFetch = globalThis.fetch;
  let cookie = "";
  globalThis.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(input instanceof Request ? input.url : String(input), origin);
    const headers = new Headers(init?.headers);
    if (cookie) headers.set("Cookie", cookie);
    const response = await nativeFetch(url, { ...init, headers });
    const cookies = response.headers.getSetCookie();
    if (cookies.length > 0) cookie = cookies.map((line) => line.split(";")[0]).join("; ");
    return response;
  };
  return () => {
    globalThis.fetch = nativeFetch;
  };
}

// Node has no browser storage; the 403 rule only needs somewhere to forget the login.
function installLocalStorage(): void {
  if ("localStorage" in globalThis) return;
  const items = new Map<string, string>();
  Object.assign(globalThis, {
    localStorage: {
      getItem: (key: string) => items.get(key) ?? null,
      setItem: (key: string, value: string) => items.set(key, String(value)),
      removeItem: (key: string) => items.delete(key),
      clear: () => items.clear(),
    },
  });
}

export async function startLiveServers(): Promise<LiveServers> {
  const folder = await mkdtemp(join(tmpdir(), "kalvor-data-"));
  const backend = await startBackend(requiredEnv("KALVOR_BACKEND_BIN"), join(folder, "kalvor.db"));
  const server = await startServer(requiredEnv("KALVOR_BIN"), backend.port).catch(
    async (error: unknown) => {
      await stopProcess(backend.child);
      throw error;
    },
  );
  const restoreBrowser = installBrowser(server.port);
  return {
    origin: `http://127.0.0.1:${server.port}`,
    backendOrigin: `http://127.0.0.1:${backend.port}`,
    stop: async () => {
      restoreBrowser();
      await Promise.all([stopProcess(server.child), stopProcess(backend.child)]);
      await rm(folder, { recursive: true, force: true });
    },
  };
}

// The server alone, forwarding to a loopback port where nothing listens: the backend is down.
export async function startServerWithoutBackend(): Promise<{ stop: () => Promise<void> }> {
  const server = await startServer(requiredEnv("KALVOR_BIN"), await freePort());
  const restoreBrowser = installBrowser(server.port);
  return {
    stop: async () => {
      restoreBrowser();
      await stopProcess(server.child);
    },
  };
}

function installBrowser(serverPort: number): () => void {
  installLocalStorage();
  return installBrowserFetch(`http://127.0.0.1:${serverPort}`);
}

export async function logInAsAdministrator(): Promise<void> {
  const response = await fetch("/api/auth/login", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ password: ADMIN_PASSWORD }),
  });
  if (!response.ok) throw new Error(`login failed with status ${response.status}`);
}

export async function logOut(): Promise<void> {
  await fetch("/api/auth/logout", { method: "POST" });
}

// Starts both servers for the test file and logs in, so protected writes are allowed.
export function withLiveServers(): void {
  let servers: LiveServers | undefined;
  beforeAll(async () => {
    servers = await startLiveServers();
    await logInAsAdministrator();
  });
  afterAll(async () => {
    await servers?.stop();
  });
}
