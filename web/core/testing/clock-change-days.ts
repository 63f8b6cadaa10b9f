// Days whose clock skips midnight or falls back across it, and an ordinary day, with the instants where
// each day, the next day, its week (Monday), its month and the next month begin: the table every test of
// the web app's day bounds reads.
export interface ZoneDay {
  zone: string
  day: string
  weekday: string
  starts: { day: string; next: string; week: string; month: string; nextMonth: string }
}

export const clockChangeDays: ZoneDay[] = [
  // 00:00 becomes 01:00 on Sunday 6 September 2026.
  { zone: 'America/Santiago', day: '2026-09-05', weekday: 'Sat', starts: { day: '2026-09-05T04:00:00.000Z', next: '2026-09-06T04:00:00.000Z', week: '2026-08-31T04:00:00.000Z', month: '2026-09-01T04:00:00.000Z', nextMonth: '2026-10-01T03:00:00.000Z' } },
  { zone: 'America/Santiago', day: '2026-09-06', weekday: 'Sun', starts: { day: '2026-09-06T04:00:00.000Z', next: '2026-09-07T03:00:00.000Z', week: '2026-08-31T04:00:00.000Z', month: '2026-09-01T04:00:00.000Z', nextMonth: '2026-10-01T03:00:00.000Z' } },
  // 00:00 becomes 01:00 on Sunday 8 March 2026.
  { zone: 'America/Havana', day: '2026-03-08', weekday: 'Sun', starts: { day: '2026-03-08T05:00:00.000Z', next: '2026-03-09T04:00:00.000Z', week: '2026-03-02T05:00:00.000Z', month: '2026-03-01T05:00:00.000Z', nextMonth: '2026-04-01T04:00:00.000Z' } },
  // 24:00 on Saturday 4 April 2026 becomes 23:00: that Saturday has 25 hours.
  { zone: 'America/Santiago', day: '2026-04-04', weekday: 'Sat', starts: { day: '2026-04-04T03:00:00.000Z', next: '2026-04-05T04:00:00.000Z', week: '2026-03-30T03:00:00.000Z', month: '2026-04-01T03:00:00.000Z', nextMonth: '2026-05-01T04:00:00.000Z' } },
  { zone: 'America/Santiago', day: '2026-04-05', weekday: 'Sun', starts: { day: '2026-04-05T04:00:00.000Z', next: '2026-04-06T04:00:00.000Z', week: '2026-03-30T03:00:00.000Z', month: '2026-04-01T03:00:00.000Z', nextMonth: '2026-05-01T04:00:00.000Z' } },
  { zone: 'Europe/Prague', day: '2026-09-06', weekday: 'Sun', starts: { day: '2026-09-05T22:00:00.000Z', next: '2026-09-06T22:00:00.000Z', week: '2026-08-30T22:00:00.000Z', month: '2026-08-31T22:00:00.000Z', nextMonth: '2026-09-30T22:00:00.000Z' } },
]

/** A minute before the next day begins: bounds must not depend on the hour they are asked at. */
export const lateIn = (day: ZoneDay): Date => new Date(Date.parse(day.starts.next) - 60_000)

/** The last millisecond before an instant, as an ISO text. */
export const justBefore = (iso: string): string => new Date(Date.parse(iso) - 1).toISOString()
