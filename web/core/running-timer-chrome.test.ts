import { describe, expect, it } from 'vitest'
import { nextTick, ref } from 'vue'
import { documentTitle, runningTitle, useRunningTimerChrome, type RunningEntryInfo } from './running-timer-chrome'

describe('running title', () => {
  it.each([
    [{ description: 'Write report', project: { name: 'Acme' }, links: [{ externalIssueKey: 'ABC-12' }] }, '00:10:00 · Write report · Acme · ABC-12'],
    [{ description: '', project: null, links: [] }, '00:10:00'],
    [{ description: null, project: { name: 'Acme' } }, '00:10:00 · Acme'],
  ])('%o is shown as %s', (entry, expected) => {
    expect(runningTitle(entry, '00:10:00')).toBe(expected)
  })

  it.each([
    [null, 'Larkwheel'],
    ['00:10:00', '00:10:00 - Larkwheel'],
  ])('the document title of %s is %s', (title, expected) => {
    expect(documentTitle(title)).toBe(expected)
  })
})

describe('running favicon and title', () => {
  it('follow the timer state at once', async () => {
    const isRunning = ref(false)
    const currentEntry = ref<RunningEntryInfo | null>(null)
    const formattedTime = ref('00:00:00')
    useRunningTimerChrome({ isRunning, currentEntry, formattedTime })
    const svgIcon = () => document.head.querySelector('link[rel="icon"][type="image/svg+xml"]')?.getAttribute('href')
    expect(document.title).toBe('Larkwheel')
    expect(svgIcon()).toBe('/favicon.svg')

    currentEntry.value = { description: 'Write report', project: { name: 'Acme' } }
    formattedTime.value = '00:10:00'
    isRunning.value = true
    await nextTick()
    expect(document.title).toBe('00:10:00 · Write report · Acme - Larkwheel')
    expect(svgIcon()).toBe('/active/favicon.svg')
    expect(document.head.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href')).toBe('/active/apple-touch-icon.png')

    isRunning.value = false
    await nextTick()
    expect(document.title).toBe('Larkwheel')
    expect(svgIcon()).toBe('/favicon.svg')
  })
})
