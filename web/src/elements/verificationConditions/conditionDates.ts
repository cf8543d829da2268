// Days are written YYYY-MM-DD. "Today" is the UTC date, so that every workstation of the
// laboratory agrees on the day whatever its time zone.

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

const MONTHS_GENITIVE = [
  "января",
  "февраля",
  "марта",
  "апреля",
  "мая",
  "июня",
  "июля",
  "августа",
  "сентября",
  "октября",
  "ноября",
  "декабря",
];

export function utcToday(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

// The calendar date written in the text, or undefined for a text that is no real date.
function calendarDate(day: string): { year: number; month: number; date: number } | undefined {
  const match = DAY.exec(day);
  if (!match) return undefined;
  const [year, month, date] = match.slice(1).map(Number);
  const check = new Date(Date.UTC(year, month - 1, date));
  const real =
    check.getUTCFullYear() === year &&
    check.getUTCMonth() === month - 1 &&
    check.getUTCDate() === date;
  return real ? { year, month, date } : undefined;
}

// "05 марта 2025", as protocols write the day of verification.
export function russianDateText(day: string): string {
  const parsed = calendarDate(day);
  if (!parsed) return "Неверный формат даты";
  const date = String(parsed.date).padStart(2, "0");
  return `${date} ${MONTHS_GENITIVE[parsed.month - 1]} ${day.slice(0, 4)}`;
}

// The browser's short Russian form (05.03.2025) of the day as written, in no time zone.
export function shortRussianDate(day: string): string {
  const parsed = calendarDate(day);
  if (!parsed) return day;
  return new Date(parsed.year, parsed.month - 1, parsed.date).toLocaleDateString("ru-RU");
}
