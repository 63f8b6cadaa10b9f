// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { Client, Project, ProjectStats } from '../core/workspace-types'
import { formatCurrencyTotals } from '../core/money'
import { clientDurationCell, clientTotals, earnedCell, earnedText, monthCell, projectCountLabel, totalCell } from './catalogue-stats'
import { confirmsName } from './delete-confirmation'

describe('list cells', () => {
  it.each([
    ['a known zero total', { totalDuration: 0, monthDuration: 0 }, { value: '0m', label: 'total' }, { value: '—' }],
    ['no statistics', undefined, { value: '—' }, { value: '—' }],
    ['time this month', { totalDuration: 5400, monthDuration: 3600 }, { value: '1h 30m', label: 'total' }, { value: '1h 0m', label: 'this month' }],
  ])('%s', (_, stats, total, month) => {
    expect(totalCell(stats)).toEqual(total)
    expect(monthCell(stats)).toEqual(month)
  })

  it.each([
    ['nothing earned', [], { value: '—' }, '—'],
    ['only zero totals', [{ total: 0, currency: 'EUR' }], { value: '—' }, '—'],
    ['one currency', [{ total: 1250, currency: 'USD' }], { value: '$12.5', label: 'earned' }, '$12.5'],
  ])('%s', (_, earnings, cell, card) => {
    expect(earnedCell(earnings)).toEqual(cell)
    expect(earnedText(earnings)).toBe(card)
  })

  it.each([
    [0, { value: '—' }],
    [60, { value: '1m', label: 'total' }],
  ])("a client's total of %d seconds shows %j", (seconds, cell) => {
    expect(clientDurationCell(seconds, 'total')).toEqual(cell)
  })

  it.each([
    [0, 'projects'],
    [1, 'project'],
    [2, 'projects'],
  ])('%d is counted in %s', (count, word) => {
    expect(projectCountLabel(count)).toBe(word)
  })
})

describe('client totals', () => {
  const client: Client = { id: 'c1', name: 'Acme', color: '#f59e0b', description: null, currency: 'CZK' }
  const project = (id: string, clientId: string | null): Project => ({ id, name: id, color: '#000000', description: null, currency: 'CZK', clientId, archived: false })
  const stats: ProjectStats = {
    a: { totalDuration: 3600, monthDuration: 600, earnings: [{ total: 10000, currency: 'CZK' }] },
    b: { totalDuration: 1800, monthDuration: 0, earnings: [{ total: 2550, currency: 'EUR' }] },
    c: { totalDuration: 900, monthDuration: 900, earnings: [{ total: 500, currency: 'CZK' }, { total: 100, currency: 'EUR' }] },
    other: { totalDuration: 99999, monthDuration: 99999, earnings: [{ total: 99999, currency: 'USD' }] },
  }

  it('sums time and keeps each currency apart, in the order first met', () => {
    const totals = clientTotals(client, [project('a', 'c1'), project('b', 'c1'), project('c', 'c1'), project('other', 'c2'), project('unknown', 'c1')], stats)
    expect(totals).toEqual({
      totalDuration: 6300,
      monthDuration: 1500,
      earnings: [
        { total: 10500, currency: 'CZK' },
        { total: 2650, currency: 'EUR' },
      ],
    })
    expect(formatCurrencyTotals(totals.earnings)).toBe(`${formatCurrencyTotals([totals.earnings[0]!])} + ${formatCurrencyTotals([totals.earnings[1]!])}`)
  })

  // Each project's exact figure in minor units × seconds per hour; its total is rounded on its own.
  it.each([
    ['exactly half a minor unit', ['900', '900'], 1],
    ['three quarters of one', ['1350', '1350'], 1],
    ['two and a half', ['4500', '4500'], 3],
    ['just under a half', ['1000', '799'], 0],
  ])("a client's earnings are its projects' exact figures summed and rounded half up: %s", (_name, [a, b], total) => {
    const exact = (rateSeconds: string) => ({ totalDuration: 60, monthDuration: 0, earnings: [{ total: Math.round(Number(rateSeconds) / 3600), currency: 'CZK', rateSeconds }] })
    const totals = clientTotals(client, [project('a', 'c1'), project('b', 'c1')], { a: exact(a!), b: exact(b!) })
    expect(totals.earnings.map((earning) => earning.total)).toEqual([total])
  })

  it('a client without known projects has zero totals and no earnings', () => {
    expect(clientTotals(client, [project('other', 'c2')], stats)).toEqual({ totalDuration: 0, monthDuration: 0, earnings: [] })
  })
})

describe('typed delete confirmation', () => {
  it.each([
    ['Apollo', true],
    ['  Apollo ', true],
    ['apollo', false],
    ['APOLLO', false],
    ['Apoll', false],
    ['', false],
  ])('%j confirms "Apollo": %s', (typed, confirms) => {
    expect(confirmsName(typed, 'Apollo')).toBe(confirms)
  })

  it('confirms a name saved with outer spaces by the name itself', () => {
    expect(confirmsName('Apollo', ' Apollo ')).toBe(true)
  })
})
