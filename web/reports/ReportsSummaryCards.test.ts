import { mount } from '@vue/test-utils'
import { expect, it } from 'vitest'
import type { Earning } from '../core/money'
import ReportsSummaryCards from './ReportsSummaryCards.vue'

// The order the dashboard shows too: by currency code, whichever currency the service met first.
it.each<[Earning[]]>([
  [[{ total: 53417, currency: 'CZK' }, { total: 3000, currency: 'EUR' }]],
  [[{ total: 3000, currency: 'EUR' }, { total: 0, currency: 'USD' }, { total: 53417, currency: 'CZK' }]],
])('lists earnings in one order, given %j', (earnings) => {
  const summary = { totalDuration: 0, entryCount: 0, avgPerDay: 0, billableDuration: 0, earnings }
  const wrapper = mount(ReportsSummaryCards, { props: { summary } })
  const card = wrapper.findAll('[data-testid="stat-values"]').at(-1)!
  expect(card.findAll('p').map((line) => line.text())).toEqual(['534,17\u00a0Kč', '30\u00a0€'])
  wrapper.unmount()
})
