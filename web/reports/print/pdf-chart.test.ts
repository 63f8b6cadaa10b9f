// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { pdfChartBars } from './pdf-chart'

describe('the print view chart', () => {
  it('stacks segments largest first from the baseline, each at least one unit, and draws nothing for no time', () => {
    const { bars } = pdfChartBars([
      // Scale: 2 hours over 152 units.
      { date: '2026-12-16', total: 7200, segments: [{ duration: 1, color: '#bbb' }, { duration: 7199, color: '#aaa' }] },
      // Only a running entry: no time, no bar.
      { date: '2026-12-17', total: 0, segments: [{ duration: 0, color: '#ccc' }] },
    ])
    const [full, running] = bars
    expect(full!.segments.map((s) => [s.color, s.height])).toEqual([
      ['#aaa', (7199 / 7200) * 152],
      ['#bbb', 1],
    ])
    expect(running).toMatchObject({ segments: [], totalHeight: 0 })
  })
})
