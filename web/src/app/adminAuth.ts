// The backend decides who is an administrator: it checks the password and keeps the session
// in an HttpOnly cookie. This record is only the page's own view of that login, so the
// guarded routes can be decided without a request.

// The page's own view of the administrator login, kept under this local-storage key.
export const ADMIN_AUTH_KEY = "admin_auth";

export interface AdminAuthRecord {
  /** The backend's session digest: 64 lower-case hexadecimal digits. */
  hash: string;
  /** Moment of expiry in milliseconds since 1970-01-01 UTC. */
  expiresAt: number;
}

export type LoginOutcome = "ok" | "wrong-password" | "too-many-attempts" | "unreachable";

const SESSION_DIGEST = /^[0-9a-f]{64}$/;

// Forgets the login, for example after the backend has refused a request with 403.
export function clearAdminAuth(): void {
  localStorage.removeItem(ADMIN_AUTH_KEY);
}

function isAdminAuthRecord(value: unknown): value is AdminAuthRecord {
  if (typeof value !== "object" || value === null) return false;
  const { hash, expiresAt } = value as Record<string, unknown>;
  return typeof hash === "string" && SESSION_DIGEST.test(hash) && Number.isFinite(expiresAt);
}

export function isAdmin(): boolean {
  const text = localStorage.getItem(ADMIN_AUTH_KEY);
  if (!text) return false;
  let record: unknown;
  try {
    record = JSON.parse(text);
  } catch {
    clearAdminAuth();
    return false;
  }
  // A record edited by hand stays, as it may be someone's to inspect; it just grants nothing.
  if (!isAdminAuthRecord(record)) return false;
  if (Date.now() > record.expiresAt) {
    clearAdminAuth();
    return false;
  }
  return true;
}

function recordFromLoginAnswer(answer: unknown): AdminAuthRecord | null {
  if (typeof answer !== "object" || answer === null) return null;
  const { session, expires_at } = answer as Record<string, unknown>;
  const record = {
    hash: session,
    expiresAt: typeof expires_at === "string" ? Date.parse(expires_at) : NaN,
  };
  return isAdminAuthRecord(record) ? record : null;
}

async function postLogin(password: string): Promise<Response> {
  return fetch("/api/auth/login", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ password }),
    credentials: "same-origin",
  });
}

export async function loginAdmin(password: string): Promise<LoginOutcome> {
  let response: Response;
  try {
    response = await postLogin(password);
  } catch (error) {
    console.error("❌ Сервер не ответил на вход администратора:", error);
    return "unreachable";
  }
  if (response.status === 401) return "wrong-password";
  if (response.status === 429) return "too-many-attempts";
  if (!response.ok) {
    console.error(`❌ Вход администратора: HTTP ${response.status}`);
    return "unreachable";
  }
  const record = recordFromLoginAnswer(await response.json().catch(() => null));
  if (!record) {
    console.error("❌ Вход администратора: сервер прислал непонятный ответ");
    return "unreachable";
  }
  localStorage.setItem(ADMIN_AUTH_KEY, JSON.stringify(record));
  return "ok";
}

// The page forgets the login first, so a backend that cannot be reached still leaves it logged out.
export async function logoutAdmin(): Promise<void> {
  clearAdminAuth();
  let response: Response;
  try {
    response = await fetch("/api/auth/logout", { method: "POST", credentials: "same-origin" });
  } catch (error) {
    throw new Error("Сервер недоступен: сеанс администратора на сервере не завершён", {
      cause: error,
    });
  }
  if (!response.ok) {
    throw new Error(`Сеанс администратора на сервере не завершён: HTTP ${response.status}`);
  }
}
