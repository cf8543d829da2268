import { saveFile } from "./saveFile";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

it("clicks a link to the file under its name, then releases the address and the link", () => {
  const created = vi.fn(() => "blob:protocol");
  const revoked = vi.fn();
  vi.stubGlobal("URL", { createObjectURL: created, revokeObjectURL: revoked });
  const clicks: { href: string; download: string; attached: boolean }[] = [];
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    clicks.push({ href: this.href, download: this.download, attached: this.isConnected });
  });
  const file = new Blob(["x"]);
  saveFile(file, "Протокол.xlsx");
  expect(created).toHaveBeenCalledWith(file);
  expect(clicks).toEqual([{ href: "blob:protocol", download: "Протокол.xlsx", attached: true }]);
  expect(revoked).toHaveBeenCalledWith("blob:protocol");
  expect(document.querySelector("a")).toBeNull();
});
