// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { breakdownRows, itemOrderOf } from './use-chart-breakdown'
import { chartScale, dailyChartBars, dayLabelPlacement, labelFontSize } from './daily-chart'

describe('chart scale and grid', () => {
  it.each([
    { name: 'one day of 20 minutes', totals: [1200], max: 3600, grid: ['0h', '1h'], labelStep: 1, barWidth: 32 },
    { name: 'no days', totals: [], max: 3600, grid: ['0h', '1h'], labelStep: 1, barWidth: 32 },
    { name: '4 h 30 m gives a 5-hour scale with 2-hour steps', totals: [16200], max: 18000, grid: ['0h', '2h', '4h'], labelStep: 1, barWidth: 32 },
    { name: 'exactly 4 hours keeps 1-hour steps', totals: [14400, 0], max: 14400, grid: ['0h', '1h', '2h', '3h', '4h'], labelStep: 1, barWidth: 32 },
    { name: '13 hours steps by 4', totals: [46800], max: 46800, grid: ['0h', '4h', '8h', '12h'], labelStep: 1, barWidth: 32 },
    { name: '31 days', totals: Array(31).fill(600), max: 3600, grid: ['0h', '1h'], labelStep: 6, barWidth: (572 / 31) * 0.75 },
    { name: '366 days keep bars 4 units wide', totals: Array(366).fill(600), max: 3600, grid: ['0h', '1h'], labelStep: 61, barWidth: 4 },
  ])('$name', ({ totals, max, grid, labelStep, barWidth }) => {
    const scale = chartScale(totals)
    expect(scale.max).toBe(max)
    expect(scale.grid.map((g) => g.label)).toEqual(grid)
    expect(scale.labelStep).toBe(labelStep)
    expect(scale.barWidth).toBeCloseTo(barWidth, 9)
  })

  it('places grid lines on the plot from the baseline up', () => {
    expect(chartScale([16200]).grid.map((g) => g.y)).toEqual([162, 162 - (2 / 5) * 152, 162 - (4 / 5) * 152])
  })

  it.each([
    [0, 8],
    [600, 11],
    [60, 7 / 0.1],
    [6000, 16 / 10],
  ])('label font size for a %i px wide chart is %s units', (width, size) => {
    expect(labelFontSize(width)).toBeCloseTo(size, 9)
  })
})

describe('daily chart bars', () => {
  const days = Array.from({ length: 31 }, (_, i) => ({ date: `2026-03-${String(i + 1).padStart(2, '0')}`, totalDuration: i === 0 ? 1200 : 0 }))

  it('labels every sixth day and the last, and sizes a 20-minute bar a third of the plot', () => {
    const { bars } = dailyChartBars({ days, breakdown: [], itemOrder: [], locale: 'en-US' })
    expect(bars.flatMap((b, i) => (b.showLabel ? [i] : []))).toEqual([0, 6, 12, 18, 24, 30])
    expect(bars[0]!.totalHeight).toBeCloseTo(152 / 3, 9)
    expect(bars[0]).toMatchObject({ label: 'Mar 1', dateLabel: 'Sun, Mar 1', totalLabel: '0h 20m', billableLabel: undefined })
    expect(bars[1]).toMatchObject({ totalHeight: 0, segments: [] })
    const slot = 572 / 31
    expect(bars[2]!.x).toBeCloseTo(28 + slot * 2 + (slot - slot * 0.75) / 2, 9)
  })

  it('takes the top of the tallest segment as the bar top and adds the billable label of its day', () => {
    const tags = [
      { date: '2026-03-01', tagId: 't1', tagName: 'A', tagColor: '#a', totalDuration: 1200 },
      { date: '2026-03-01', tagId: 't2', tagName: 'B', tagColor: '#b', totalDuration: 1 },
    ]
    const breakdown = breakdownRows('tag', [], tags)
    const { bars } = dailyChartBars({
      days: [{ date: '2026-03-01', totalDuration: 1201 }],
      billableByDay: [{ date: '2026-03-01', totalDuration: 600 }],
      breakdown,
      itemOrder: itemOrderOf(breakdown),
      locale: 'en-US',
    })
    const nominalTop = 162 - (1201 / 3600) * 152
    expect(bars[0]!.y).toBeLessThan(nominalTop)
    expect(bars[0]!.y).toBeCloseTo(Math.min(...bars[0]!.segments.map((s) => s.y)), 9)
    expect(bars[0]!.billableLabel).toBe('10m billable')
  })
})

describe('day labels', () => {
  // 31 days: the last bar's centre lies at 28 + 572 / 31 × 30.5, about 590.8; "Dec 17" at 8 units is about 29 wide.
  const lastCentre = 28 + (572 / 31) * 30.5

  it.each([
    { name: 'a label in the middle stays centred', centre: 300, text: 'Dec 1', at: { x: 300, anchor: 'middle' } },
    { name: "the last day's label ends at the right edge", centre: lastCentre, text: 'Dec 17', at: { x: 600, anchor: 'end' } },
    { name: 'a label too wide for the left edge starts there', centre: 10, text: 'Sep 30', at: { x: 0, anchor: 'start' } },
  ])('$name', ({ centre, text, at }) => {
    expect(dayLabelPlacement(centre, text, 8)).toEqual(at)
  })
})
