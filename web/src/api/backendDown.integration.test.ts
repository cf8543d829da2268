import { startServerWithoutBackend } from "./liveServers";
import { apiCreateTemplate } from "./templates";

let server: { stop: () => Promise<void> } | undefined;
beforeAll(async () => {
  server = await startServerWithoutBackend();
});
afterAll(() => server?.stop());

it("reports a template creation with the backend down in Russian, the 502 in the console", async () => {
  const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
  await expect(apiCreateTemplate({ name: "Весы", elements: {} })).rejects.toThrow(
    new Error("Ошибка при создании шаблона на сервере"),
  );
  expect(consoleError).toHaveBeenCalledWith(
    "Ошибка при создании шаблона:",
    new Error("HTTP error! status: 502"),
  );
});
