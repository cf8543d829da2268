import { archiveQueryOf, archiveSearchOf, archiveViewOf, pageCountOf } from "./archiveView";

describe("archive view in the address", () => {
  it("reads filters and page, and writes back only what differs from the defaults", () => {
    const view = archiveViewOf(
      new URLSearchParams("template=4&from=2026-01-01&to=2026-01-31&page=3"),
    );
    expect(view).toEqual({ templateId: "4", from: "2026-01-01", to: "2026-01-31", page: 3 });
    expect(archiveSearchOf(view).toString()).toBe(
      "template=4&from=2026-01-01&to=2026-01-31&page=3",
    );
    expect(archiveSearchOf({ templateId: "", from: "", to: "", page: 1 }).toString()).toBe("");
  });

  it.each([
    ["page=0", 1],
    ["page=-2", 1],
    ["page=2.5", 1],
    ["page=abc", 1],
    ["page=1e400", 1],
    ["", 1],
  ])("a page of %s reads as page %s", (search, page) => {
    expect(archiveViewOf(new URLSearchParams(search)).page).toBe(page);
  });

  it("drops dates that are not calendar dates of a date input", () => {
    const view = archiveViewOf(new URLSearchParams("from=01.02.2026&to=2026-1-5"));
    expect([view.from, view.to]).toEqual(["", ""]);
  });

  it("asks the backend for the page's slice, leaving out empty filters", () => {
    expect(archiveQueryOf({ templateId: "", from: "", to: "2026-02-01", page: 3 })).toEqual({
      limit: 50,
      offset: 100,
      templateId: undefined,
      from: undefined,
      to: "2026-02-01",
    });
  });

  it.each([
    [0, 1],
    [50, 1],
    [51, 2],
    [100_000, 2000],
  ])("%s records make %s pages", (total, pages) => {
    expect(pageCountOf(total)).toBe(pages);
  });
});
