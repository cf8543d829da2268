import { isExpired, isExpiringSoon } from "./standardExpiry";

const NOW = Date.parse("2026-01-10T15:30:00Z");

// Midnight UTC at the start of the day that lies `days` days after NOW's own day.
function dayFromNow(days: number): string {
  const start = Date.parse("2026-01-10T00:00:00Z");
  return new Date(start + days * 86_400_000).toISOString().slice(0, 10);
}

describe("standard expiry", () => {
  it.each([
    ["89 days ahead", dayFromNow(89), true, false],
    // 90 days from midnight less the 15.5 hours already gone today: still within three months.
    ["90 days ahead", dayFromNow(90), true, false],
    ["91 days ahead", dayFromNow(91), false, false],
    ["a year ahead", dayFromNow(365), false, false],
    ["today, the last valid day", dayFromNow(0), true, false],
    ["yesterday", dayFromNow(-1), true, true],
    ["long past", "2020-05-01", true, true],
    ["a date with a time", "2026-01-09T12:00:00Z", true, true],
    ["empty", "", false, false],
    ["missing", undefined, false, false],
    ["unreadable", "31.12.2026", false, false],
  ])("%s", (_case, validUntil, soon, expired) => {
    expect(isExpiringSoon(validUntil, NOW)).toBe(soon);
    expect(isExpired(validUntil, NOW)).toBe(expired);
  });

  it("reads a date-only text in UTC, whatever the local time zone", () => {
    // 90 days and one minute before the start of the day, in UTC: just past the three months.
    const validUntil = "2026-04-10";
    const end = Date.parse("2026-04-10T00:00:00Z");
    expect(isExpiringSoon(validUntil, end - 90 * 86_400_000 - 60_000)).toBe(false);
    expect(isExpiringSoon(validUntil, end - 90 * 86_400_000)).toBe(true);
  });
});
