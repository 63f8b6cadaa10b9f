// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { dayTotal, groupEntriesByDay, mergeKey } from './entry-groups'
import { entryAt } from '../core/testing/entries'
import type { TimeEntryLink } from '../core/entry-link'

const day = (d: number, h: number, m = 0) => new Date(2026, 2, d, h, m)

function link(fields: Partial<TimeEntryLink>): TimeEntryLink {
  return {
    integrationId: 'tracker',
    instanceId: 'i1',
    linkType: 'issue',
    externalIssueId: '100',
    externalIssueKey: 'ABC-1',
    externalIssueTitle: 'Bug',
    externalIssueUrl: 'https://example.test/1',
    activityId: 7,
    ...fields,
  }
}

describe('mergeKey', () => {
  it.each([
    ['tags chosen in another order', { tags: ['b', 'a'] }, { tags: ['a', 'b'] }, true],
    ['a missing description and an empty one', { description: undefined }, { description: '' }, true],
    ['a missing billable flag and true', { billable: undefined }, { billable: true }, true],
    ['billable and non-billable', { billable: true }, { billable: false }, false],
    ['another project', { projectId: 'p1' }, { projectId: 'p2' }, false],
    ['another tag set', { tags: ['a'] }, { tags: ['a', 'b'] }, false],
    ['links in another order', { links: [link({}), link({ instanceId: 'i2' })] }, { links: [link({ instanceId: 'i2' }), link({})] }, true],
    ['another issue', { links: [link({})] }, { links: [link({ externalIssueId: '101' })] }, false],
    ['another activity', { links: [link({})] }, { links: [link({ activityId: 8 })] }, false],
    ['a link and none', { links: [link({})] }, {}, false],
  ])('%s merge: %s', (_name, a, b, same) => {
    const start = day(7, 9)
    expect(mergeKey(entryAt(start, 10, a)) === mergeKey(entryAt(start, 10, b))).toBe(same)
  })
})

describe('groupEntriesByDay', () => {
  it('merges equal entries of one day and keeps days and groups in list order', () => {
    const a1 = entryAt(day(7, 15), 30, { description: 'Review', tags: ['x', 'y'] })
    const b = entryAt(day(7, 14), 60, { description: 'Write' })
    const a2 = entryAt(day(7, 9), 45, { description: 'Review', tags: ['y', 'x'] })
    const c = entryAt(day(6, 16), 15, { description: 'Review', tags: ['x', 'y'] })

    const days = groupEntriesByDay([a1, b, a2, c])

    expect(days.map((d) => d.dateKey)).toEqual(['2026-03-07', '2026-03-06'])
    expect(days[0].date).toBe(a1.startTime)
    expect(days[0].totalDuration).toBe((30 + 60 + 45) * 60)
    expect(days[0].groups.map((g) => g.stableKey)).toEqual([`${a1.id},${a2.id}`, b.id])
    const merged = days[0].groups[0]
    expect(merged.totalDuration).toBe(75 * 60)
    expect(merged.firstStartTime).toBe(a2.startTime)
    expect(merged.lastEndTime).toBe(a1.endTime)
    expect(merged.key.startsWith('2026-03-07::')).toBe(true)
    expect(days[1].groups).toHaveLength(1)
  })

  it('does not merge equal entries whose billable flags differ', () => {
    const days = groupEntriesByDay([
      entryAt(day(7, 10), 10, { billable: false }),
      entryAt(day(7, 9), 10, { billable: true }),
    ])
    expect(days[0].groups).toHaveLength(2)
  })

  it('keeps the latest end of the merged entries', () => {
    const early = entryAt(day(7, 9), 30)
    const late = entryAt(day(7, 8), 90)
    const [{ groups }] = groupEntriesByDay([early, late])
    expect(groups[0].lastEndTime).toBe(late.endTime)
    expect(groups[0].totalDuration).toBe(120 * 60)
  })

  it('leaves a running entry alone beside its equal finished entry, which keeps its own end and total', () => {
    const ended = entryAt(day(7, 9), 30)
    const running = { ...entryAt(day(7, 11), 0), endTime: null, duration: null }
    const [{ groups }] = groupEntriesByDay([running, ended])
    expect(groups.map((g) => g.entries)).toEqual([[running], [ended]])
    expect([groups[1].lastEndTime, groups[1].totalDuration]).toEqual([ended.endTime, 30 * 60])
  })

  it('has no end for a group of running entries only', () => {
    const running = { ...entryAt(day(7, 11), 0), endTime: null, duration: null }
    expect(groupEntriesByDay([running])[0].groups[0].lastEndTime).toBeNull()
  })

  it('gives no days for no entries', () => {
    expect(groupEntriesByDay([])).toEqual([])
  })
})

describe('dayTotal', () => {
  const [listed] = groupEntriesByDay([entryAt(day(7, 9), 30)])

  it.each([
    ['the listed sum without service totals', undefined, 0, 1800],
    ['the service total of the day over the listed sum', { '2026-03-07': 7200 }, 0, 7200],
    ['the listed sum when the service has another day only', { '2026-03-06': 7200 }, 0, 1800],
    ['the running seconds of the day on top', { '2026-03-07': 7200 }, 90, 7290],
  ])('takes %s', (_name, totals, running, expected) => {
    expect(dayTotal(listed, totals, (key) => (key === '2026-03-07' ? running : 0))).toBe(expected)
  })
})
