// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { barValueLabel, weekChartBars, weekChartFontSize, weekChartScale } from './dashboard-chart'

const h = 3600

describe('weekChartScale', () => {
  it.each([
    ['largest day 2h 10m', [2 * h + 600, 0, h], 3 * h, ['0h', '1h', '2h', '3h']],
    ['largest day exactly 13h', [13 * h], 13 * h, ['0h', '4h', '8h', '12h']],
    ['a week without time', [0, 0, 0, 0, 0, 0, 0], h, ['0h', '1h']],
    ['largest day 9h', [9 * h], 9 * h, ['0h', '2h', '4h', '6h', '8h']],
  ])('%s', (_name, values, max, labels) => {
    const scale = weekChartScale(values)
    expect(scale.max).toBe(max)
    expect(scale.grid.map((g) => g.label)).toEqual(labels)
    expect(scale.grid[0]!.y).toBe(178)
  })

  it('seven bars are 40.46 wide, and a line at the top sits at y 24', () => {
    const scale = weekChartScale([3 * h, 0, 0, 0, 0, 0, 0])
    expect(scale.barWidth).toBeCloseTo(40.457, 2)
    expect(scale.grid.at(-1)!.y).toBe(24)
  })
})

describe('weekChartBars', () => {
  const day = (date: string, value: number, isToday = false) => ({ label: 'Mon', date, value, isToday })
  it('stacks the breakdown rows, scaled into the day, and draws the bar from the highest segment', () => {
    const scale = weekChartScale([2 * h])
    const [bar] = weekChartBars(
      [day('2030-03-04', 2 * h)],
      scale,
      [
        { date: '2030-03-04', id: 'a', name: 'A', color: '#111111', totalDuration: 2 * h },
        { date: '2030-03-04', id: 'b', name: 'B', color: '#222222', totalDuration: 2 * h },
      ],
      ['a', 'b'],
      [{ date: '2030-03-04', total: 1800 }],
    )
    expect(bar!.segments.map((s) => [s.name, s.height])).toEqual([['A', 77], ['B', 77]])
    expect(bar!.y).toBe(24)
    expect(bar!.totalHeight).toBe(154)
    expect(bar!.x).toBeCloseTo(28 + (472 - 44) / 2, 5)
    expect(bar!.billableLabel).toBe('30m billable')
    expect(bar!.totalLabel).toBe('2h')
  })

  it('running time without a breakdown row is in the value but not in the drawn bar', () => {
    const scale = weekChartScale([h])
    const [bar] = weekChartBars([day('2030-03-04', h, true)], scale, [{ date: '2030-03-05', id: 'a', name: 'A', color: '#111', totalDuration: 60 }], ['a'], [])
    expect(bar!.segments).toEqual([])
    expect(bar!.totalLabel).toBe('1h')
    expect(bar!.billableLabel).toBeUndefined()
  })

  it('without any breakdown rows one Total segment fills the bar', () => {
    const scale = weekChartScale([h])
    const [bar] = weekChartBars([day('2030-03-04', h / 2)], scale, [], [], [])
    expect(bar!.segments.map((s) => [s.name, s.height])).toEqual([['Total', 77]])
  })
})

it.each([
  [0, '0m'],
  [300, '5m'],
  [3600, '1h'],
  [3600 + 300 + 59, '1h 5m'],
])('today label of %s s reads %s', (seconds, text) => {
  expect(barValueLabel(seconds)).toBe(text)
})

it.each([
  [0, 8],
  [500, 11],
  [100, 7 / 0.2],
  [5000, 16 / 10],
])('labels at rendered width %s are %s units', (width, size) => {
  expect(weekChartFontSize(width)).toBeCloseTo(size, 5)
})
