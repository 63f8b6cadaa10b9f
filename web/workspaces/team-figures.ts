// The team overview's texts and bar sizes, from the figures the service computed.
import { wholeSecondsBetween } from '@/core/entry-seconds'
import { dayStart } from '@/core/local-days'
import { formatDuration, toCalendarDate, toDateKey } from '@/core/time-format'
import type { DailyTrend, MemberHours } from './types'

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat']
const TREND_DAYS = 7

/** A figure of seconds as a number; a numeric string counts, anything else is 0. */
export function seconds(value: number | string | null | undefined): number {
  const n = typeof value === 'string' ? Number(value) : value
  return typeof n === 'number' && Number.isFinite(n) ? n : 0
}

/** Hours with one decimal: 5400 → "1.5h". */
export function hoursText(value: number | string): string {
  return `${(seconds(value) / 3600).toFixed(1)}h`
}

/** "—" for nothing, else "1h 30m" or "45m". */
export function compactText(value: number | string): string {
  const total = seconds(value)
  if (total === 0) return '—'
  const h = Math.floor(total / 3600)
  const m = Math.floor((total % 3600) / 60)
  return h > 0 ? `${h}h ${m}m` : `${m}m`
}

/** HH:MM:SS from the start to now; a start in the future reads 00:00:00. */
export function elapsedText(startTime: string, nowMs: number): string {
  return formatDuration(wholeSecondsBetween(Date.parse(startTime), nowMs))
}

/** Most hours this week first; equal figures keep the service's order. */
export function membersByWeek(members: readonly MemberHours[]): MemberHours[] {
  return [...members].sort((a, b) => seconds(b.hoursWeek) - seconds(a.hoursWeek))
}

// Bars are measured against at least an hour: a few seconds (which read "0m") never fill one.
const LEAST_BAR_SCALE = 3600
// Any tracked time shows: a bar with time is never drawn thinner than this share.
export const BAR_FLOOR_PERCENT = 4

/**
 * The share of a bar (percent) for `value` against `scale` (the largest value, or the sum): 0 for no time,
 * else at least the floor. Every bar of the page is sized here.
 */
export function barPercent(value: number | string, scale: number): number {
  const own = seconds(value)
  if (own <= 0) return 0
  return Math.max(BAR_FLOOR_PERCENT, (own / Math.max(LEAST_BAR_SCALE, scale)) * 100)
}

/** A member's week bar: a whole percent of the largest week. */
export function percentOf(value: number | string, largest: number): number {
  return Math.round(barPercent(value, largest))
}

/** Each project's share of the month, in whole percent. */
export function shareOf(total: number | string, all: readonly { total: number | string }[]): number {
  return percentOf(total, all.reduce((acc, item) => acc + seconds(item.total), 0))
}

export interface TrendBar {
  date: string
  label: string
  value: number
  heightPercent: number
  isToday: boolean
}

/** The seven local days ending today, oldest first, each with its total and bar height. */
export function trendBars(trends: readonly DailyTrend[], today: Date): TrendBar[] {
  const largest = Math.max(0, ...trends.map((t) => seconds(t.total)))
  return Array.from({ length: TREND_DAYS }, (_, i) => {
    const day = dayStart(toCalendarDate(today), i - (TREND_DAYS - 1))
    const date = toDateKey(day)
    const value = seconds(trends.find((t) => t.date === date)?.total)
    return { date, label: WEEKDAYS[day.getDay()]!, value, heightPercent: barPercent(value, largest), isToday: i === TREND_DAYS - 1 }
  })
}
