import { clearAdminAuth } from "@/app/adminAuth";

// Relative to the page's own origin; the server forwards it to the backend without the prefix.
export const API_BASE = "/api";

export const JSON_HEADERS: Record<string, string> = { "Content-Type": "application/json" };

// Sends one request under the API base. A 403 means the administrator session is gone or was
// never there, so the page's own record of the login is dropped before the caller fails as usual.
export async function apiFetch(path: string, init?: RequestInit): Promise<Response> {
  const response = await fetch(`${API_BASE}${path}`, init);
  if (response.status === 403) clearAdminAuth();
  return response;
}

export function jsonRequest(method: string, body: unknown): RequestInit {
  return { method, headers: JSON_HEADERS, body: JSON.stringify(body) };
}

export function statusMessage(status: number): string {
  return `HTTP error! status: ${status}`;
}

export function isSuccess(response: Response): boolean {
  return response.status >= 200 && response.status <= 299;
}

export function assertSuccess(response: Response): void {
  if (!isSuccess(response)) throw new Error(statusMessage(response.status));
}

// Fails with `failure` on a status outside 200-299, by default the plain status message.
export async function readJson<T>(
  response: Response,
  failure = statusMessage(response.status),
): Promise<T> {
  if (!isSuccess(response)) throw new Error(failure);
  return (await response.json()) as T;
}

// The wrapped failure family: the console keeps the detail, the caller gets the operation's own
// message (with the detail attached as the cause for anyone debugging).
export async function wrapFailure<T>(
  consolePrefix: string,
  message: string,
  operation: () => Promise<T>,
): Promise<T> {
  try {
    return await operation();
  } catch (cause) {
    console.error(consolePrefix, cause);
    throw new Error(message, { cause });
  }
}
