import { russianDateText, shortRussianDate, utcToday } from "./conditionDates";

it.each([
  ["2025-03-05", "05 марта 2025"],
  ["2024-12-31", "31 декабря 2024"],
  ["2024-01-01", "01 января 2024"],
  ["2024-02-29", "29 февраля 2024"],
  ["2023-02-29", "Неверный формат даты"],
  ["2025-13-01", "Неверный формат даты"],
  ["05.03.2025", "Неверный формат даты"],
  ["", "Неверный формат даты"],
])("the day %j is written %j", (day, text) => {
  expect(russianDateText(day)).toBe(text);
});

it("takes today in UTC, so a workstation ahead of UTC after its midnight still has yesterday", () => {
  // 01:30 on the 6th in Moscow is 22:30 on the 5th in UTC.
  expect(utcToday(new Date("2025-03-06T01:30:00+03:00"))).toBe("2025-03-05");
});

it("writes a day in the short Russian form without shifting it by the time zone", () => {
  expect(shortRussianDate("2025-03-05")).toBe("05.03.2025");
});
