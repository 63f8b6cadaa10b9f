import { describe, expect, it, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import ReportsDailyBarChart from './ReportsDailyBarChart.vue'

const days = [
  { date: '2026-03-02', totalDuration: 7200 },
  { date: '2026-03-03', totalDuration: 3600 },
]
const byDayByProject = [
  { date: '2026-03-02', projectId: 'p1', projectName: 'Alpha', projectColor: '#ff0000', totalDuration: 7200 },
  { date: '2026-03-03', projectId: null, projectName: null, projectColor: null, totalDuration: 3600 },
]
const byDayByTag = [{ date: '2026-03-02', tagId: 't1', tagName: 'Ops', tagColor: '#00ff00', totalDuration: 1800 }]

function box(left: number, width: number): DOMRect {
  return { left, top: 0, width, height: 180, right: left + width, bottom: 180, x: left, y: 0, toJSON: () => ({}) }
}

describe('ReportsDailyBarChart', () => {
  it('says there is no data when there are no days', () => {
    const wrapper = mount(ReportsDailyBarChart, { props: { data: [], byDayByProject: [], byDayByTag: [] } })
    expect(wrapper.text()).toContain('No data for this period')
    expect(wrapper.find('svg').exists()).toBe(false)
  })

  it('stacks project colours, switches to tags, and offers the switch only with both lists', async () => {
    const wrapper = mount(ReportsDailyBarChart, { props: { data: days, byDayByProject, byDayByTag } })
    const fills = () => wrapper.findAll('[data-segment]').map((r) => r.attributes('fill'))
    expect(fills()).toEqual(['#ff0000', '#94a3b8'])
    await wrapper.findAll('button').find((b) => b.text() === 'Tag')!.trigger('click')
    expect(fills()).toEqual(['#00ff00'])
    await wrapper.setProps({ byDayByTag: [] })
    expect(wrapper.findAll('button')).toHaveLength(0)
  })

  it('shows the hovered day in the tooltip with its segments', async () => {
    const wrapper = mount(ReportsDailyBarChart, {
      props: { data: days, byDayByProject, byDayByTag, billableByDay: [{ date: '2026-03-02', totalDuration: 3600 }] },
    })
    vi.spyOn(wrapper.find('svg').element, 'getBoundingClientRect').mockReturnValue(box(0, 600))
    vi.spyOn(wrapper.find('[data-testid="daily-chart"]').element, 'getBoundingClientRect').mockReturnValue(box(0, 600))
    // The first of two slots of 286 units holds its 32-unit bar around x = 171.
    await wrapper.find('svg').trigger('mousemove', { clientX: 171, clientY: 100 })
    const tooltip = wrapper.find('[data-testid="chart-tooltip"]')
    expect(tooltip.text()).toContain('2h')
    expect(tooltip.text()).toContain('1h 0m billable')
    expect(tooltip.text()).toContain('Alpha')
    await wrapper.find('svg').trigger('mouseleave')
    expect(wrapper.find('[data-testid="chart-tooltip"]').exists()).toBe(false)
  })
})
