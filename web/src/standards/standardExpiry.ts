// One reading of a standard's validity, shared by the standards page and the standards picker, so
// that a laboratory sees the same mark everywhere.

const DAY_MS = 24 * 60 * 60 * 1000;
const MONTH_MS = 30 * DAY_MS;
const SOON_MONTHS = 3;
const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;

// A date input's value counts as midnight UTC at the start of that day; anything else is read by
// the platform's date parser. Unreadable or missing dates give no moment.
function validityEnd(validUntil: string | undefined | null): number | undefined {
  if (!validUntil) return undefined;
  const text = validUntil.trim();
  const moment = DATE_ONLY.test(text) ? Date.parse(`${text}T00:00:00Z`) : Date.parse(text);
  return Number.isNaN(moment) ? undefined : moment;
}

// True when at most 90 days (three 30-day months) remain, and also when the date has passed.
export function isExpiringSoon(validUntil: string | undefined | null, now = Date.now()): boolean {
  const end = validityEnd(validUntil);
  return end !== undefined && (end - now) / MONTH_MS <= SOON_MONTHS;
}

// True once the last day of validity lies behind the present moment: a standard valid until
// today is still valid for the whole of today (in UTC).
export function isExpired(validUntil: string | undefined | null, now = Date.now()): boolean {
  const end = validityEnd(validUntil);
  return end !== undefined && end + DAY_MS <= now;
}
