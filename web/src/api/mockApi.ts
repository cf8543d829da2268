// Test support: answers the application's /api requests at the fetch level and records what
// was actually sent, so tests can check method, path, headers and body.
import { http, HttpResponse } from "msw";
import { setupServer } from "msw/node";

export interface SentRequest {
  method: string;
  path: string;
  contentType: string | null;
  body: unknown;
}

type Reply = Response | (() => Response | Promise<Response>);

export const mockServer = setupServer();
export const sent: SentRequest[] = [];

export function startMockApi(): void {
  beforeAll(() => mockServer.listen({ onUnhandledRequest: "error" }));
  afterEach(() => {
    mockServer.resetHandlers();
    sent.length = 0;
    vi.restoreAllMocks();
  });
  afterAll(() => mockServer.close());
}

async function record(request: Request): Promise<void> {
  const url = new URL(request.url);
  const text = await request.clone().text();
  let body: unknown = null;
  if (text) {
    try {
      body = JSON.parse(text);
    } catch {
      body = text;
    }
  }
  sent.push({
    method: request.method,
    path: url.pathname + url.search,
    contentType: request.headers.get("Content-Type"),
    body,
  });
}

// Registers one answer for a method and a path under /api (query text ignored for matching).
export function reply(method: string, path: string, response: Reply): void {
  const handler = http[method.toLowerCase() as "get"];
  mockServer.use(
    handler(`*/api${path}`, async ({ request }) => {
      await record(request);
      return typeof response === "function" ? response() : response.clone();
    }),
  );
}

export const json = (body: unknown, status = 200) => HttpResponse.json(body as object, { status });
export const status = (code: number) => new HttpResponse(null, { status: code });
export const networkFailure = () => HttpResponse.error();
