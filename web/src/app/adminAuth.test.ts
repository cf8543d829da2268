import { http, HttpResponse } from "msw";
import { setupServer } from "msw/node";
import { ADMIN_AUTH_KEY, isAdmin, loginAdmin, logoutAdmin } from "@/app/adminAuth";

const SESSION = "ab".repeat(32);
const NOW = Date.parse("2026-03-01T10:00:00Z");

const server = setupServer();
beforeAll(() => server.listen({ onUnhandledRequest: "error" }));
afterEach(() => {
  server.resetHandlers();
  localStorage.clear();
  vi.useRealTimers();
  vi.restoreAllMocks();
});
afterAll(() => server.close());

const storedRecord = () => localStorage.getItem(ADMIN_AUTH_KEY);

describe("isAdmin", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(NOW);
  });

  it.each([
    { stored: null, admin: false, kept: false, case: "no record" },
    { stored: "", admin: false, kept: true, case: "an empty text" },
    { stored: "{not json", admin: false, kept: false, case: "text that is not JSON" },
    {
      stored: JSON.stringify({ hash: SESSION.toUpperCase(), expiresAt: NOW + 1 }),
      admin: false,
      kept: true,
      case: "a hash edited by hand",
    },
    {
      stored: JSON.stringify({ hash: SESSION, expiresAt: String(NOW + 1) }),
      admin: false,
      kept: true,
      case: "an expiry that is not a number",
    },
    { stored: "null", admin: false, kept: true, case: "JSON that is not a record" },
    {
      stored: JSON.stringify({ hash: SESSION, expiresAt: NOW - 1 }),
      admin: false,
      kept: false,
      case: "an expired record",
    },
    {
      stored: JSON.stringify({ hash: SESSION, expiresAt: NOW }),
      admin: true,
      kept: true,
      case: "a record expiring this very millisecond",
    },
  ])("$case: admin $admin, record kept $kept", ({ stored, admin, kept }) => {
    if (stored !== null) localStorage.setItem(ADMIN_AUTH_KEY, stored);
    expect(isAdmin()).toBe(admin);
    expect(storedRecord()).toBe(kept ? stored : null);
  });
});

describe("loginAdmin", () => {
  const answerLogin = (response: () => Response) =>
    server.use(http.post("/api/auth/login", response));

  it("sends the password exactly as typed and keeps the backend's session as the record", async () => {
    let sent: unknown;
    server.use(
      http.post("/api/auth/login", async ({ request }) => {
        sent = await request.json();
        return HttpResponse.json({ session: SESSION, expires_at: "2026-03-02T10:00:00Z" });
      }),
    );
    expect(await loginAdmin(" секрет ")).toBe("ok");
    expect(sent).toEqual({ password: " секрет " });
    expect(JSON.parse(storedRecord()!)).toEqual({
      hash: SESSION,
      expiresAt: Date.parse("2026-03-02T10:00:00Z"),
    });
  });

  it.each([
    {
      answer: () => HttpResponse.json({ message: "Неверный пароль" }, { status: 401 }),
      outcome: "wrong-password",
    },
    {
      answer: () => HttpResponse.json({ message: "Слишком часто" }, { status: 429 }),
      outcome: "too-many-attempts",
    },
    { answer: () => new HttpResponse(null, { status: 502 }), outcome: "unreachable" },
    { answer: () => HttpResponse.error(), outcome: "unreachable" },
    {
      answer: () => HttpResponse.json({ session: "short", expires_at: "2026-03-02T10:00:00Z" }),
      outcome: "unreachable",
    },
    {
      answer: () => HttpResponse.json({ session: SESSION, expires_at: "tomorrow" }),
      outcome: "unreachable",
    },
  ])("answers $outcome and leaves an earlier record alone", async ({ answer, outcome }) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const earlier = JSON.stringify({ hash: "cd".repeat(32), expiresAt: 1 });
    localStorage.setItem(ADMIN_AUTH_KEY, earlier);
    answerLogin(answer);
    expect(await loginAdmin("пароль")).toBe(outcome);
    expect(storedRecord()).toBe(earlier);
  });
});

describe("logoutAdmin", () => {
  it("forgets the login and ends the backend session", async () => {
    const logout = vi.fn(() => new HttpResponse(null, { status: 204 }));
    server.use(http.post("/api/auth/logout", logout));
    localStorage.setItem(ADMIN_AUTH_KEY, JSON.stringify({ hash: SESSION, expiresAt: NOW }));
    await logoutAdmin();
    expect(logout).toHaveBeenCalledTimes(1);
    expect(storedRecord()).toBeNull();
  });

  it("still forgets the login when the backend cannot be reached, and says so", async () => {
    server.use(http.post("/api/auth/logout", () => HttpResponse.error()));
    localStorage.setItem(ADMIN_AUTH_KEY, JSON.stringify({ hash: SESSION, expiresAt: NOW }));
    await expect(logoutAdmin()).rejects.toThrow("Сервер недоступен");
    expect(storedRecord()).toBeNull();
  });
});
