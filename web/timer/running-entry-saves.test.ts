// Every save of the running entry goes through its one line: whichever place the user edits it in (the
// bar, the widget, the link section, leaving the page) and whatever meets the first save (a slow answer, a
// failure, a lost answer, a Stop, a sign-out), the service ends with the user's last value, each value is
// stored once, and the window applies the answers in the order the edits were made.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { watch } from 'vue'
import { ApiError } from '../core/api'
import { useAuth } from '../core/auth'
import type { Integration } from '../core/integration-types'
import type { User } from '../core/session-types'
import { useState } from '../core/state'
import { entryAt } from '../core/testing/entries'
import { apiError, createFakeApi, type FakeApi } from '../core/testing/fake-api'
import { joinWorkspaces } from '../core/testing/workspaces'
import { entryTagIds, type TimeEntry, type TimeEntryUpdateRequest } from '../core/time-entry-types'
import { installWidgetShell, type WidgetShell } from '../widget/testing/widget-shell'
import WidgetManager from '../widget/WidgetManager.vue'
import TimerControls from './bar/TimerControls.vue'
import { useTimer } from './use-timer'
import { useTimerToggle } from './use-timer-toggle'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../core/ui/toast', () => ({ showToast: vi.fn() }))

// How the service meets a save: stores it, answers it when the test says, fails, or stores it and the answer is lost.
type Meeting = 'store' | 'slow' | 'fail' | 'lost'

let service: TimeEntry | null
let meetings: Meeting[]
let answerSlowSave: () => void
let sent: string[]

const withBody = (entry: TimeEntry, body: TimeEntryUpdateRequest): TimeEntry => {
  const { tagIds, ...fields } = body
  return { ...entry, ...fields, ...(tagIds ? { timeEntryTags: tagIds.map((id) => ({ tag: { id, name: id, color: '#888888' } })) } : {}) }
}

const catalogue = (): Integration[] => [{
  id: 'redmine',
  name: 'Redmine',
  capabilities: { canLinkIssues: true, canLinkProjects: true, canPushTime: true, canImportProjects: true, canMultipleInstances: true },
  settingsFields: [],
  instances: [{ instanceId: 'c1', name: 'Work tracker', enabled: true, settings: {}, tagMappings: { design: '10', other: '9' }, projectMappings: {}, activityMappings: {}, customFieldMappings: {} }],
}]

beforeEach(() => {
  joinWorkspaces({ w1: 'owner' })
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }
  service = { ...entryAt(new Date(Date.now() - 600_000), 0, { id: 'A', description: 'base' }), endTime: null, duration: null }
  meetings = []
  sent = []
  answerSlowSave = () => undefined
  api = createFakeApi()
  api.on('GET', '/api/projects', () => [])
  api.on('GET', '/api/tags', () => ['design', 'other'].map((id) => ({ id, name: id, color: '#888888' })))
  api.on('GET', '/api/integrations', catalogue)
  api.on('GET', '/api/integrations/c1/activities', () => [{ id: 9, name: 'Development' }, { id: 10, name: 'Design' }])
  api.on('GET', '/api/time-entries/suggestions', () => [])
  api.on('GET', '/api/time-entries/current', () => (service?.endTime ? null : service))
  api.on('PUT', '/api/time-entries/A', (request) => {
    const body = request.body as TimeEntryUpdateRequest
    sent.push(`PUT ${JSON.stringify(body)}`)
    const store = () => (service = withBody(service!, body))
    const meeting = meetings.shift() ?? 'store'
    if (meeting === 'fail') return apiError(503, 'Service unavailable')
    if (meeting === 'lost') return (store(), new ApiError('fetch failed'))
    if (meeting === 'store') return store()
    return new Promise((resolve) => (answerSlowSave = () => resolve(store())))
  })
  api.on('POST', '/api/time-entries/stop', () => {
    sent.push('stop')
    return (service = { ...service!, endTime: new Date().toISOString() })
  })
  api.on('POST', '/api/auth/logout', () => (sent.push('sign-out'), null))
})

const mounted: VueWrapper[] = []
afterEach(() => {
  mounted.splice(0).forEach((wrapper) => wrapper.unmount())
  document.body.innerHTML = ''
})

async function mountBar(): Promise<VueWrapper> {
  const bar = mount(TimerControls, { attachTo: document.body, global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } } })
  mounted.push(bar)
  await flushPromises()
  return bar
}

async function typeInBar(bar: VueWrapper, text: string): Promise<void> {
  const field = bar.get<HTMLInputElement>('[data-testid="timer-description"]')
  field.element.focus()
  await field.setValue(text)
  await field.trigger('blur')
}

/** A place where the user edits the running entry: how it opens, how an edit is made there, and the field it edits. */
interface Place {
  open(): Promise<(value: string) => Promise<void>>
  /** The field's value as the service or the window's copy holds it. */
  read(entry: TimeEntry): string
  values: [string, string]
}

const description: Pick<Place, 'read' | 'values'> = { read: (entry) => entry.description ?? '', values: ['base A', 'base A B'] }

const PLACES: Array<[string, Place]> = [
  ['the bar', { ...description, open: async () => {
    const bar = await mountBar()
    return (text) => typeInBar(bar, text)
  } }],
  ['the widget', { ...description, open: async () => {
    const shell: WidgetShell = installWidgetShell()
    mounted.push(mount(WidgetManager))
    await flushPromises()
    return async (text) => shell.deliver('timer:update', { description: text })
  } }],
  // The link section: an activity chosen, its mapped tag rides in the entry's tags.
  ['the link section', { read: (entry) => entryTagIds(entry).join(','), values: ['design', 'other'], open: async () => {
    const bar = await mountBar()
    await bar.get('[aria-label="Work tracker link options"]').trigger('click')
    await flushPromises()
    return async (tag) => bar.getComponent({ name: 'IntegrationInstanceRow' }).vm.$emit('update:activityId', tag === 'design' ? 10 : 9)
  } }],
  // Leaving the home page saves what the bar holds.
  ['leaving the page', { ...description, open: async () => async (text) => {
    const bar = await mountBar()
    await bar.get<HTMLInputElement>('[data-testid="timer-description"]').setValue(text)
    mounted.splice(mounted.indexOf(bar), 1)
    bar.unmount()
  } }],
]

/** What meets the first save, what the user does once both edits are made, and the requests in order. */
const SITUATIONS: Array<[string, Meeting, () => Promise<unknown>, string[]]> = [
  ['a slow first save, then a second edit', 'slow', async () => undefined, ['PUT', 'PUT']],
  ['a failing first save', 'fail', async () => undefined, ['PUT', 'PUT']],
  ['a lost answer', 'lost', async () => undefined, ['PUT', 'PUT']],
  // The stop leaves at the press, ahead of the save waiting.
  ['a Stop during the save', 'slow', () => useTimerToggle().toggle(), ['PUT', 'stop', 'PUT']],
  ['a sign-out during the save', 'slow', () => useAuth().logout(), ['PUT', 'PUT', 'sign-out']],
]

const CASES = PLACES.flatMap(([place, how]) => SITUATIONS.map(([situation, meeting, then, after]) => [place, situation, how, meeting, then, after] as const))

it.each(CASES)('%s, %s: the service ends with the last value, each stored once, answers applied in order', async (_place, _situation, place, meeting, then, after) => {
  await useTimer().fetchCurrent()
  const edit = await place.open()
  const [first, last] = place.values
  // What the window's copy of the entry shows, in order.
  const shown: string[] = []
  watch(() => useTimer().currentEntry.value, (entry) => entry && shown.push(place.read(entry as TimeEntry)), { flush: 'sync' })

  meetings = [meeting]
  await edit(first)
  await flushPromises()
  await edit(last)
  await flushPromises()
  // One request of the entry in flight: the second edit waits for the first answer.
  if (meeting === 'slow') expect(sent).toHaveLength(1)

  const done = then()
  await flushPromises()
  answerSlowSave()
  await done
  await flushPromises()

  const stored = (value: string) => sent.filter((request) => request.startsWith('PUT') && place.read(withBody(service!, JSON.parse(request.slice(4)))) === value)
  expect(place.read(service!)).toBe(last)
  expect(stored(last)).toHaveLength(1)
  expect(stored(first)).toHaveLength(1)
  expect(sent.map((request) => (request.startsWith('PUT') ? 'PUT' : request))).toEqual(after)
  // Never the first value again once the last was shown.
  expect(shown.slice(shown.indexOf(last))).not.toContain(first)
  if (useTimer().currentEntry.value) expect(place.read(useTimer().currentEntry.value as TimeEntry)).toBe(last)
})

describe('a Stop', () => {
  it('leaves at the press, ahead of the save under way, and the last value is stored into the stopped entry', async () => {
    await useTimer().fetchCurrent()
    const bar = await mountBar()
    meetings = ['slow']
    await typeInBar(bar, 'base A')
    await flushPromises()
    await bar.get<HTMLInputElement>('[data-testid="timer-description"]').setValue('base A B')
    const stopping = bar.get('[aria-label="Stop timer"]').trigger('click')
    await flushPromises()
    expect(sent).toEqual(['PUT {"description":"base A"}', 'stop'])
    expect(useTimer().isRunning.value).toBe(false)
    answerSlowSave()
    await stopping
    await flushPromises()
    expect(sent).toEqual(['PUT {"description":"base A"}', 'stop', 'PUT {"description":"base A B"}'])
    expect(service).toMatchObject({ description: 'base A B', endTime: expect.any(String) })
  })
})
