import { http, HttpResponse } from "msw";
import { json, mockServer, networkFailure, reply, sent, startMockApi, status } from "./mockApi";
import { requestProtocol } from "./protocols";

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
