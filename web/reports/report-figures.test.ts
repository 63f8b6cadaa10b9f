// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { clockChangeDays, justBefore, lateIn } from '../core/testing/clock-change-days'
import { entryAt } from '../core/testing/entries'
import { inTimeZone, inZone } from '../core/testing/time-zone'
import { toDateKey } from '../core/time-format'
import type { EntryProject, TimeEntry } from '../core/time-entry-types'
import { sharePercent } from './breakdown-rows'
import { effectiveReport, normalizeReport, shownFigures, withShownEntries } from './effective-report'
import { filterEntries, hasCriteria, type EntryCriteria } from './filter-entries'
import { calendarDayCount, datePresets, reportBounds } from './report-range'
import { billableLabel, countLabel } from './use-report-filters'

const alpha: EntryProject = { id: 'p1', name: 'Alpha', color: '#ff0000', clientId: 'c1' }
const beta: EntryProject = { id: 'p2', name: 'Beta', color: '#00ff00', clientId: null }
const gamma: EntryProject = { id: 'p3', name: 'Gamma', color: '#0000ff', clientId: 'c2' }
const at = (day: number, hour: number) => new Date(2026, 2, day, hour)
const withProject = (project: EntryProject | null) => ({ project, projectId: project?.id ?? null })

// Hand-made fixture: five entries over three days (times in UTC, tests pin TZ=UTC).
const fixture: TimeEntry[] = [
  entryAt(at(2, 9), 120, { ...withProject(alpha), tags: ['t1', 't2'], id: 'e1' }),
  entryAt(at(2, 13), 30, { ...withProject(beta), billable: false, id: 'e2' }),
  entryAt(at(4, 8), 60, { ...withProject(gamma), tags: ['t1'], id: 'e3' }),
  entryAt(at(5, 10), 45, { ...withProject(null), tags: ['t2'], id: 'e4' }),
  { ...entryAt(at(5, 12), 0, { ...withProject(alpha), id: 'e5' }), endTime: null, duration: null },
]

describe('filterEntries', () => {
  it.each<[string, EntryCriteria, string[]]>([
    ['no criteria', {}, ['e1', 'e2', 'e3', 'e4', 'e5']],
    ['empty lists and null billable are ignored', { clientIds: [], projectIds: [], tagIds: [], billable: null }, ['e1', 'e2', 'e3', 'e4', 'e5']],
    ['a client keeps entries whose project has it', { clientIds: ['c1'] }, ['e1', 'e5']],
    ['clients match any of the set', { clientIds: ['c1', 'c2'] }, ['e1', 'e3', 'e5']],
    ['projects match any of the set', { projectIds: ['p2', 'p3'] }, ['e2', 'e3']],
    ['tags match any of the set', { tagIds: ['t2'] }, ['e1', 'e4']],
    ['billable only', { billable: true }, ['e1', 'e3', 'e4', 'e5']],
    ['non-billable only', { billable: false }, ['e2']],
    ['criteria combine with AND', { clientIds: ['c1', 'c2'], tagIds: ['t1'], billable: true }, ['e1', 'e3']],
    ['a project that matches nothing', { projectIds: ['nope'] }, []],
  ])('%s', (_, criteria, ids) => {
    expect(filterEntries(fixture, criteria).map((e) => e.id)).toEqual(ids)
  })
})

describe('effective report', () => {
  const service = normalizeReport({
    summary: { totalDuration: 999, entryCount: 9, avgPerDay: 99, earnings: [{ total: 500, currency: 'EUR' }] },
    byProject: [{ projectId: 'p1', projectName: 'Alpha', projectColor: '#f00', totalDuration: '999' as unknown as number, entryCount: 9 }],
    entries: fixture,
  })
  const clients = [{ id: 'c1', name: 'Acme', color: '#111111' }]

  it('uses the service figures without filters, adding billable time and client totals', () => {
    const shown = effectiveReport({ report: service, shown: fixture, hasActiveFilters: false, clients, days: 7 })
    expect(shown.summary).toEqual({ totalDuration: 999, entryCount: 9, avgPerDay: 99, earnings: [{ total: 500, currency: 'EUR' }], billableDuration: 7200 + 3600 + 2700 })
    expect(shown.byProject[0]!.totalDuration).toBe(999)
    expect(shown.byClient).toEqual([
      { clientId: 'c1', clientName: 'Acme', clientColor: '#111111', totalDuration: 7200, entryCount: 2 },
      { clientId: null, clientName: null, clientColor: null, totalDuration: 1800 + 2700, entryCount: 2 },
      { clientId: 'c2', clientName: null, clientColor: null, totalDuration: 3600, entryCount: 1 },
    ])
    expect(shown.billableByDay).toEqual([
      { date: '2026-03-02', totalDuration: 7200 },
      { date: '2026-03-04', totalDuration: 3600 },
      { date: '2026-03-05', totalDuration: 2700 },
    ])
  })

  it('recomputes every figure from the filtered entries, and leaves earnings unknown', () => {
    const filtered = filterEntries(fixture, { tagIds: ['t1', 't2'] })
    const shown = effectiveReport({ report: service, shown: filtered, hasActiveFilters: true, clients, days: 7 })
    expect(shown.summary).toEqual({ totalDuration: 7200 + 3600 + 2700, entryCount: 3, avgPerDay: Math.round(13500 / 7), earnings: null, billableDuration: 13500 })
    expect(shown.byProject.map((p) => [p.projectId, p.totalDuration, p.entryCount])).toEqual([
      ['p1', 7200, 1],
      ['p3', 3600, 1],
      [null, 2700, 1],
    ])
    // An entry with two tags counts in each tag row, once in the total.
    expect(shown.byTag.map((t) => [t.tagId, t.totalDuration])).toEqual([
      ['t1', 10800],
      ['t2', 9900],
    ])
    expect(shown.byDay).toEqual([
      { date: '2026-03-02', totalDuration: 7200 },
      { date: '2026-03-04', totalDuration: 3600 },
      { date: '2026-03-05', totalDuration: 2700 },
    ])
    expect(shown.byDayByTag.map((r) => [r.date, r.tagId, r.totalDuration])).toEqual([
      ['2026-03-02', 't1', 7200],
      ['2026-03-02', 't2', 7200],
      ['2026-03-04', 't1', 3600],
      ['2026-03-05', 't2', 2700],
    ])
  })

  it('orders days ascending and rows within a day largest first, a running entry counting 0', () => {
    const shown = effectiveReport({ report: service, shown: fixture, hasActiveFilters: true, clients, days: 1 })
    expect(shown.byDayByProject.map((r) => [r.date, r.projectId, r.totalDuration])).toEqual([
      ['2026-03-02', 'p1', 7200],
      ['2026-03-02', 'p2', 1800],
      ['2026-03-04', 'p3', 3600],
      ['2026-03-05', null, 2700],
      ['2026-03-05', 'p1', 0],
    ])
    expect(shown.summary.avgPerDay).toBe(shown.summary.totalDuration)
  })

  it.each<[string, EntryCriteria]>([
    ['no filter', {}],
    ['a tag filter', { tagIds: ['t1', 't2'] }],
    ['billable and a client', { billable: true, clientIds: ['c1', 'c2'] }],
  ])('shows under %s the entries and figures of the filtered entries, the entries as the report holds them', (_, criteria) => {
    const shown = withShownEntries(service, shownFigures(service, { criteria, clients, days: 7 }))
    const filtered = filterEntries(fixture, criteria)
    expect(shown.entries).toEqual(filtered)
    expect(shown.entries.every((entry) => fixture.includes(entry))).toBe(true)
    const { entries: _entries, ...figures } = shown
    expect(figures).toEqual(effectiveReport({ report: service, shown: filtered, hasActiveFilters: hasCriteria(criteria), clients, days: 7 }))
  })

  it('shows zeros for a filter that matches nothing', () => {
    const shown = effectiveReport({ report: service, shown: [], hasActiveFilters: true, clients, days: 7 })
    expect(shown.summary).toEqual({ totalDuration: 0, entryCount: 0, avgPerDay: 0, earnings: null, billableDuration: 0 })
    expect([shown.byDay, shown.byProject, shown.byTag, shown.byClient]).toEqual([[], [], [], []])
  })
})

describe('report range', () => {
  it.each([
    ['a one-day range', '2026-03-02', '2026-03-02', 1],
    ['a week', '2026-03-02', '2026-03-08', 7],
    ['a week across the start of summer time', '2026-03-26', '2026-04-01', 7],
    ['a week across the end of summer time', '2026-10-22', '2026-10-28', 7],
    ['a leap year', '2024-01-01', '2024-12-31', 366],
    ['an upside-down range', '2026-03-08', '2026-03-02', 1],
  ])('%s counts %s to %s as %i days', (_, from, to, days) => {
    expect(calendarDayCount(from, to)).toBe(days)
  })

  it('asks from local midnight to the last millisecond of the last day', () => {
    expect(reportBounds('2026-03-02', '2026-03-03')).toEqual({ from: '2026-03-02T00:00:00.000Z', to: '2026-03-03T23:59:59.999Z' })
  })

  const presets = (now: Date) => Object.fromEntries(datePresets(now).flat().map((p) => [p.label, `${p.from}..${p.to}`]))

  it.each([
    // A Wednesday.
    [new Date(2026, 2, 4, 15), {
      Today: '2026-03-04..2026-03-04',
      Yesterday: '2026-03-03..2026-03-03',
      'Last 7 days': '2026-02-26..2026-03-04',
      'Last 30 days': '2026-02-03..2026-03-04',
      'This week': '2026-03-02..2026-03-04',
      'Last week': '2026-02-23..2026-03-01',
      'This month': '2026-03-01..2026-03-04',
      'Last month': '2026-02-01..2026-02-28',
      'This year': '2026-01-01..2026-03-04',
      'Last year': '2025-01-01..2025-12-31',
    }],
    // A Sunday in January: the week began six days back; last month is last year's December.
    [new Date(2026, 0, 4, 1), {
      Today: '2026-01-04..2026-01-04',
      Yesterday: '2026-01-03..2026-01-03',
      'Last 7 days': '2025-12-29..2026-01-04',
      'Last 30 days': '2025-12-06..2026-01-04',
      'This week': '2025-12-29..2026-01-04',
      'Last week': '2025-12-22..2025-12-28',
      'This month': '2026-01-01..2026-01-04',
      'Last month': '2025-12-01..2025-12-31',
      'This year': '2026-01-01..2026-01-04',
      'Last year': '2025-01-01..2025-12-31',
    }],
  ])('presets on %s', (now, expected) => {
    expect(presets(now)).toEqual(expected)
    expect(datePresets(now).map((group) => group.length)).toEqual([4, 4, 2])
  })
})

describe('report range in a zone with summer time', () => {
  inTimeZone('Europe/Prague')

  it.each([
    ['the day summer time starts (23 hours)', '2026-03-29', '2026-03-29', '2026-03-28T23:00:00.000Z', '2026-03-29T21:59:59.999Z', 1],
    ['a week across its start', '2026-03-26', '2026-04-01', '2026-03-25T23:00:00.000Z', '2026-04-01T21:59:59.999Z', 7],
    ['a week across its end (one 25-hour day)', '2026-10-22', '2026-10-28', '2026-10-21T22:00:00.000Z', '2026-10-28T22:59:59.999Z', 7],
  ])('%s', (_, dateFrom, dateTo, from, to, days) => {
    expect(reportBounds(dateFrom, dateTo)).toEqual({ from, to })
    expect(calendarDayCount(dateFrom, dateTo)).toBe(days)
  })
})

describe.each(clockChangeDays)('report range in $zone on $day', (day) => {
  it('asks from the first instant of the day to the last millisecond before the next, and "This week" from its Monday', () => {
    inZone(day.zone, () => {
      expect(reportBounds(day.day, day.day)).toEqual({ from: day.starts.day, to: justBefore(day.starts.next) })
      const presets = Object.fromEntries(datePresets(lateIn(day)).flat().map((p) => [p.label, `${p.from}..${p.to}`]))
      expect([presets['Today'], presets['This week'], presets['This month']]).toEqual(
        [`${day.day}..${day.day}`, `${toDateKey(day.starts.week)}..${day.day}`, `${toDateKey(day.starts.month)}..${day.day}`],
      )
    })
  })
})

describe('labels and shares', () => {
  it.each([
    [0, 'client', 'Client'],
    [1, 'client', '1 client'],
    [3, 'project', '3 projects'],
  ])('%i %s reads %s', (count, noun, text) => {
    expect(countLabel(count, noun)).toBe(text)
  })

  it.each([
    [true, 'Billable'],
    [false, 'Non-billable'],
    [null, 'All'],
  ])('billable %s reads %s', (value, text) => {
    expect(billableLabel(value)).toBe(text)
  })

  it.each([
    [1, 250, 0],
    [2, 250, 1],
    [50, 100, 50],
    [100, 0, 0],
  ])('%i of %i seconds is %i %%', (seconds, total, share) => {
    expect(sharePercent(seconds, total)).toBe(share)
  })
})
