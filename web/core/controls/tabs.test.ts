// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { headingTab, isTabActive, type TabbedPageTab } from './tabs'

const tabs: TabbedPageTab[] = [
  { id: 'overview', label: 'Overview', icon: 'lucide:eye', path: '/projects/5' },
  { id: 'rates', label: 'Rates', icon: 'lucide:coins', path: '/projects/5/rates' },
  { id: 'settings', label: 'Settings', icon: 'lucide:settings', path: '/projects/5/settings' },
]

describe('tabbed page', () => {
  it.each([
    ['/projects/5', 'overview'],
    ['/projects/5/', 'overview'],
    ['/projects/5/rates', 'rates'],
    ['/projects/5/rates/', 'rates'],
    ['/projects/5/settings/danger', 'settings'],
    ['/projects/5/ratesx', undefined],
  ])('at %s the active tab is %s', (path, expected) => {
    expect(tabs.find((tab) => isTabActive(tab, path, '/projects/5/', 'overview'))?.id).toBe(expected)
  })

  it.each([
    ['/projects/5', 'Overview'],
    ['/projects/5/rates', 'Rates'],
    ['/projects/5/settings/x', 'Settings'],
    ['/projects/6', undefined],
  ])('at %s the content is headed %s', (path, expected) => {
    expect(headingTab(tabs, path)?.label).toBe(expected)
  })
})
