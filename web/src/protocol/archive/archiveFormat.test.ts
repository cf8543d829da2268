import { formatCreatedAt, formatSize } from "./archiveFormat";

it.each([
  [0, "0 Б"],
  [1023, "1023 Б"],
  [1024, "1 КБ"],
  [9351, "9,1 КБ"],
  [5 * 1024 * 1024, "5 МБ"],
])("%s bytes read as %s", (bytes, text) => {
  expect(formatSize(bytes)).toBe(text);
});

it("shows an unreadable time as it came", () => {
  expect(formatCreatedAt("вчера")).toBe("вчера");
  expect(formatCreatedAt("2026-12-21T10:00:00Z")).toMatch(
    /^\d{2}\.\d{2}\.\d{4}, \d{2}:\d{2}:\d{2}$/,
  );
});
