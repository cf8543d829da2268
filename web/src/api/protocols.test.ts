import { http, HttpResponse } from "msw";
import { json, mockServer, networkFailure, reply, sent, startMockApi, status } from "./mockApi";
import { downloadProtocolFile, getProtocol, listProtocols, requestProtocol } from "./protocols";

startMockApi();

const request = {
  cells_to_update: { A1: 12, B2: "текст", C3: null },
  file_id: "f1",
  template_id: "t1",
  print_area: "A1:H40",
};

it("posts the body as JSON and hands back the file with its Content-Disposition", async () => {
  mockServer.use(
    http.post("*/api/protocols/", async ({ request: sentRequest }) => {
      sent.push({
        method: sentRequest.method,
        path: new URL(sentRequest.url).pathname,
        contentType: sentRequest.headers.get("Content-Type"),
        body: await sentRequest.json(),
      });
      return new HttpResponse(new Uint8Array([80, 75, 3, 4]), {
        headers: { "Content-Disposition": 'attachment; filename="P-17.xlsx"' },
      });
    }),
  );
  const { file, contentDisposition } = await requestProtocol(request);
  expect(new Uint8Array(await file.arrayBuffer())).toEqual(new Uint8Array([80, 75, 3, 4]));
  expect(contentDisposition).toBe('attachment; filename="P-17.xlsx"');
  expect(sent).toEqual([
    { method: "POST", path: "/api/protocols/", contentType: "application/json", body: request },
  ]);
});

it("gives no Content-Disposition when the answer has none", async () => {
  reply("POST", "/protocols/", () => new HttpResponse("xlsx"));
  await expect(requestProtocol(request)).resolves.toMatchObject({ contentDisposition: null });
});

it.each([
  [() => status(500), "HTTP 500"],
  [() => json({ detail: "no file" }, 404), "HTTP 404"],
  [networkFailure, "Failed to fetch"],
])("fails with the protocol family's message", async (failure, message) => {
  reply("POST", "/protocols/", failure);
  await expect(requestProtocol(request)).rejects.toThrow(message);
});

describe("archive", () => {
  const record = {
    id: "7",
    template_id: "3",
    template_name: "Манометр",
    file_id: "2",
    created_at: "2026-12-21T10:00:00Z",
    sha256: "ab".repeat(32),
    size: 4,
    cells: 12,
  };

  it("asks for one page with only the filters given", async () => {
    const page = { protocols: [record], total: 1, limit: 50, offset: 100 };
    reply("GET", "/protocols/", json(page));
    await expect(listProtocols({ limit: 50, offset: 100 })).resolves.toEqual(page);
    await listProtocols({
      limit: 20,
      offset: 0,
      templateId: "3",
      from: "2026-12-01",
      to: "2026-12-31",
    });
    expect(sent.map((request) => [request.path, request.contentType])).toEqual([
      ["/api/protocols/?limit=50&offset=100", null],
      ["/api/protocols/?limit=20&offset=0&template_id=3&from=2026-12-01&to=2026-12-31", null],
    ]);
  });

  it("reads one record and the stored file with its name", async () => {
    reply("GET", "/protocols/7", json({ protocol: { ...record, request } }));
    reply(
      "GET",
      "/protocols/7/file",
      () =>
        new HttpResponse(new Uint8Array([1, 2, 3]), {
          headers: { "Content-Disposition": 'attachment; filename="protocol-7.xlsx"' },
        }),
    );
    await expect(getProtocol("7")).resolves.toEqual({ ...record, request });
    const { file, contentDisposition } = await downloadProtocolFile("7");
    expect(new Uint8Array(await file.arrayBuffer())).toEqual(new Uint8Array([1, 2, 3]));
    expect(contentDisposition).toBe('attachment; filename="protocol-7.xlsx"');
  });

  it.each([
    [
      "the backend's message",
      () => json({ message: 'Параметр "from": дата ГГГГ-ММ-ДД' }, 400),
      'Параметр "from": дата ГГГГ-ММ-ДД',
    ],
    ["the status without a message", () => json({}, 404), "HTTP 404"],
    [
      "the status of an answer that is not JSON",
      () => new HttpResponse("<html>", { status: 502 }),
      "HTTP 502",
    ],
    ["the platform's message on a network failure", networkFailure, "Failed to fetch"],
  ])("fails with %s", async (_case, failure, message) => {
    reply("GET", "/protocols/", failure);
    reply("GET", "/protocols/7", failure);
    reply("GET", "/protocols/7/file", failure);
    await expect(listProtocols({ limit: 50, offset: 0 })).rejects.toThrow(message);
    await expect(getProtocol("7")).rejects.toThrow(message);
    await expect(downloadProtocolFile("7")).rejects.toThrow(message);
  });
});
