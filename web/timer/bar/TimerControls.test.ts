import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { joinWorkspaces } from '../../core/testing/workspaces'
import { useProjects } from '../../core/requests/projects'
import { useState } from '../../core/state'
import { showToast } from '../../core/ui/toast'
import { apiError, createFakeApi, deferred, type FakeApi } from '../../core/testing/fake-api'
import { entryAt } from '../../core/testing/entries'
import type { TimeEntry } from '../../core/time-entry-types'
import { useTimer } from '../use-timer'
import { useTimerForm } from '../use-timer-form'
import DescriptionCombobox from './DescriptionCombobox.vue'
import ProjectMenu from '../controls/ProjectMenu.vue'
import TagMenu from '../controls/TagMenu.vue'
import TimerControls from './TimerControls.vue'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

const now = new Date(2026, 2, 7, 12, 0, 0)
let current: TimeEntry | null = null

function running(fields: Partial<TimeEntry> = {}): TimeEntry {
  return { ...entryAt(new Date(2026, 2, 7, 10, 15), 0, fields), endTime: null, duration: null }
}

async function mountBar() {
  const wrapper = mount(TimerControls, {
    attachTo: document.body,
    global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } },
  })
  await flushPromises()
  return wrapper
}

const project = (id: string) => ({ id, name: id, color: '#123456', description: null, currency: 'EUR', clientId: null, archived: false })

const field = (wrapper: Awaited<ReturnType<typeof mountBar>>) =>
  wrapper.get<HTMLInputElement>('[data-testid="timer-description"]')

beforeEach(() => {
  joinWorkspaces({ w1: 'owner', w2: 'owner' })
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(now)
  current = null
  api = createFakeApi()
  api.on('GET', '/api/projects', () => [])
  api.on('GET', '/api/tags', () => [])
  api.on('GET', '/api/integrations', () => [])
  api.on('GET', '/api/time-entries/suggestions', () => [])
  api.on('GET', '/api/time-entries/current', () => current)
  vi.mocked(showToast).mockClear()
})

afterEach(() => {
  vi.useRealTimers()
  document.body.innerHTML = ''
})

describe('the form and the running entry', () => {
  it('keeps what the user types into the running entry when a re-read brings the same entry', async () => {
    current = running({ description: 'Draft' })
    const wrapper = await mountBar()
    expect(field(wrapper).element.value).toBe('Draft')

    field(wrapper).element.focus()
    await field(wrapper).setValue('Draft with more words')
    await useTimer().fetchCurrent()
    await flushPromises()
    expect(field(wrapper).element.value).toBe('Draft with more words')

    current = running({ description: 'Another device' })
    await useTimer().fetchCurrent()
    await flushPromises()
    expect(field(wrapper).element.value).toBe('Another device')
  })

  it('keeps what the user typed on while the start was being answered', async () => {
    const wrapper = await mountBar()
    field(wrapper).element.focus()
    await field(wrapper).setValue('Write')
    api.on('POST', '/api/time-entries/start', async (r) => {
      await field(wrapper).setValue('Write the report')
      return running(r.body as Partial<TimeEntry>)
    })
    await field(wrapper).trigger('keydown', { key: 'Enter', ctrlKey: true })
    await flushPromises()
    expect(api.sent('POST', '/api/time-entries/start')[0].body).toMatchObject({ description: 'Write' })
    expect(field(wrapper).element.value).toBe('Write the report')
  })

  it('keeps a form typed while idle when the page opens again', async () => {
    useTimerForm().edit('description', 'Typed before leaving')
    const wrapper = await mountBar()
    expect(field(wrapper).element.value).toBe('Typed before leaving')
  })

  it('keeps the form and the timer when the read of the running timer fails', async () => {
    current = running({ description: 'Tracked' })
    const wrapper = await mountBar()
    api.on('GET', '/api/time-entries/current', () => apiError(502))
    await useTimer().fetchCurrent()
    await flushPromises()
    expect(field(wrapper).element.value).toBe('Tracked')
    expect(wrapper.find('[aria-label="Stop timer"]').exists()).toBe(true)
  })
})

describe('start and stop', () => {
  it.each([
    ['an empty form', '', ['POST']],
    // The stop leaves at the press; the description goes into the stopped entry.
    ['a description', 'Notes', ['POST', 'PUT']],
  ])('stopping with %s sends %j', async (_name, text, methods) => {
    current = running({ description: '' })
    const wrapper = await mountBar()
    await field(wrapper).setValue(text)
    api.on('PUT', /^\/api\/time-entries\//, (r) => ({ ...current, ...(r.body as object) }))
    api.on('POST', '/api/time-entries/stop', () => ({ ...current, pushResults: [] }))
    const before = api.requests.length
    await wrapper.get('[aria-label="Stop timer"]').trigger('click')
    await flushPromises()
    const writes = api.requests.slice(before).filter((r) => r.method !== 'GET')
    expect(writes.map((r) => r.method)).toEqual(methods)
    expect(showToast).toHaveBeenCalledWith({ title: 'Timer stopped' })
    expect(field(wrapper).element.value).toBe('')
  })

  it('warns once per failed push after a stop', async () => {
    current = running()
    const wrapper = await mountBar()
    api.on('PUT', /^\/api\/time-entries\//, () => current)
    api.on('POST', '/api/time-entries/stop', () => ({
      ...current,
      pushResults: [
        { integrationId: 'tracker-a', ok: false, error: 'down' },
        { integrationId: 'tracker-b', ok: true },
        { integrationId: 'tracker-c', ok: false, error: 'refused' },
      ],
    }))
    await wrapper.get('[aria-label="Stop timer"]').trigger('click')
    await flushPromises()
    expect(vi.mocked(showToast).mock.calls.map(([t]) => t.title)).toEqual([
      'Timer stopped',
      'Saved locally — tracker-a sync failed',
      'Saved locally — tracker-c sync failed',
    ])
  })

  // The other device's timer: refused starts and stops both show it and say so, and nothing claims success.
  it.each([
    ['a start', null, '/api/time-entries/start', 'Start timer', 'A timer is already running', 'It was started on another device — showing it here.'],
    ['a stop', 'Mine', '/api/time-entries/stop', 'Stop timer', 'Another timer is running', 'It was started elsewhere — showing it here.'],
  ] as const)('shows the timer of another device with a warning when %s is refused', async (_, shown, path, button, title, description) => {
    const mine = shown ? running({ description: shown }) : null
    current = mine
    const wrapper = await mountBar()
    if (!shown) await field(wrapper).setValue('Mine')
    // A stop saves the form into the shown entry first: that entry, finished elsewhere, takes it.
    api.on('PUT', /^\/api\/time-entries\//, (r) => ({ ...mine, ...(r.body as object) }))
    api.on('POST', path, () => apiError(409))
    current = running({ description: 'Elsewhere' })
    await wrapper.get(`[aria-label="${button}"]`).trigger('click')
    await flushPromises()
    expect(vi.mocked(showToast).mock.calls).toEqual([[{ title, description, color: 'warning' }]])
    expect(field(wrapper).element.value).toBe('Elsewhere')
    expect(wrapper.find('[aria-label="Stop timer"]').exists()).toBe(true)
  })

  it.each([
    ['a start', false, 'POST', '/api/time-entries/start', (wrapper: Awaited<ReturnType<typeof mountBar>>) => wrapper.get('[aria-label="Start timer"]').trigger('click'), 'Something went wrong', 'Your role in this workspace does not allow you to track time'],
    ['a save of the running entry', true, 'PUT', /^\/api\/time-entries\//, (wrapper: Awaited<ReturnType<typeof mountBar>>) => field(wrapper).trigger('blur'), 'Changes not saved', 'Your edits stay in the timer, marked not saved; they are saved again with the next change or at Stop. (Your role in this workspace does not allow you to track time)'],
  ] as const)('says why the service refused %s', async (_, isRunning, method, path, act, title, description) => {
    if (isRunning) current = running()
    const wrapper = await mountBar()
    await field(wrapper).setValue('Refused')
    api.on(method, path, () => apiError(403, 'Your role in this workspace does not allow you to track time'))
    await act(wrapper)
    await flushPromises()
    expect(vi.mocked(showToast).mock.calls).toEqual([[{ title, description, color: 'error' }]])
    expect(field(wrapper).element.value).toBe('Refused')
  })

  it('starts with Ctrl+Enter in the description', async () => {
    const wrapper = await mountBar()
    await field(wrapper).setValue('Keyboard')
    api.on('POST', '/api/time-entries/start', (r) => running(r.body as Partial<TimeEntry>))
    await field(wrapper).trigger('keydown', { key: 'Enter', ctrlKey: true })
    await flushPromises()
    expect(api.sent('POST', '/api/time-entries/start')[0].body).toEqual({
      description: 'Keyboard',
      projectId: null,
      tagIds: [],
      billable: true,
    })
  })
})

// Edits a save could not store stay in the bar, marked, until a save of them succeeds or the form shows
// another entry; a save under way or done marks nothing.
describe('the mark of unsaved edits', () => {
  type Bar = Awaited<ReturnType<typeof mountBar>>
  const EDIT = 'Report EDIT'
  const mark = (wrapper: Bar) => wrapper.find('[data-testid="timer-unsaved"]')
  const saveAgain = (wrapper: Bar) => wrapper.get('[data-testid="timer-save-again"]').trigger('click')
  const putBodies = () => api.sent('PUT', /^\/api\/time-entries\//).map((r) => r.body)
  const stored = () => api.on('PUT', /^\/api\/time-entries\//, (r) => ({ ...current, ...(r.body as object) }))

  async function typeAndSave(wrapper: Bar, text: string): Promise<void> {
    field(wrapper).element.focus()
    await field(wrapper).setValue(text)
    await field(wrapper).trigger('blur')
    await flushPromises()
  }

  // A save left under way would hold the timer's later saves back: each test answers it at the end.
  let underWay = deferred<TimeEntry>()
  beforeEach(() => (underWay = deferred<TimeEntry>()))
  afterEach(async () => {
    underWay.resolve(current!)
    await flushPromises()
  })

  it.each([
    ['a save fails', async () => undefined, 'Not saved: Service unavailable', [EDIT]],
    // The clock stops all the same: the edits stay on the stopped entry's row, not in the bar.
    ['a Stop whose save fails', async (w: Bar) => {
      api.on('POST', '/api/time-entries/stop', () => ({ ...current!, endTime: new Date().toISOString(), pushResults: [] }))
      await w.get('[aria-label="Stop timer"]').trigger('click')
      await flushPromises()
      current = null
    }, null, [EDIT, EDIT]],
    ['"Save again" fails too', async (w: Bar) => saveAgain(w), 'Not saved: Service unavailable', [EDIT, EDIT]],
    ['"Save again" succeeds', async (w: Bar) => (stored(), saveAgain(w)), null, [EDIT, EDIT]],
    ['the next save of the edits succeeds', async (w: Bar) => (stored(), typeAndSave(w, EDIT)), null, [EDIT, EDIT]],
    // The edits go into the entry that ended elsewhere; the new entry's own edit, its save under way, is not marked.
    ['the form moves to another entry', async (w: Bar) => {
      current = running({ id: 'other', description: 'Other' })
      await useTimer().fetchCurrent()
      await flushPromises()
      api.on('PUT', /^\/api\/time-entries\//, () => underWay.promise)
      await typeAndSave(w, 'Other EDIT')
    }, null, [EDIT, EDIT, 'Other EDIT']],
    ['the timer ends elsewhere', async () => ((current = null), useTimer().fetchCurrent()), null, [EDIT, EDIT]],
  ] as const)('after %s', async (_, then, title, sent) => {
    current = running({ id: 'A', description: 'Report' })
    const wrapper = await mountBar()
    api.on('PUT', /^\/api\/time-entries\//, () => apiError(503, 'Service unavailable'))
    await typeAndSave(wrapper, EDIT)
    await then(wrapper)
    await flushPromises()
    expect(mark(wrapper).exists() ? mark(wrapper).attributes('title') : null).toBe(title)
    expect(field(wrapper).element.value).toBe(current?.id === 'other' ? 'Other EDIT' : current ? EDIT : '')
    // Every save carried the typed text: the failed ones, "Save again", and the one into an entry ended elsewhere.
    expect(putBodies()).toEqual(sent.map((description) => ({ description })))
  })

  it('is not shown while a save is under way, nor after it succeeds', async () => {
    current = running({ id: 'A', description: 'Report' })
    const wrapper = await mountBar()
    api.on('PUT', /^\/api\/time-entries\//, () => underWay.promise)
    await typeAndSave(wrapper, EDIT)
    expect(putBodies()).toEqual([{ description: EDIT }])
    expect(mark(wrapper).exists()).toBe(false)
    underWay.resolve({ ...current!, description: EDIT })
    await flushPromises()
    expect(mark(wrapper).exists()).toBe(false)
  })

  it('sends one save while "Save again" is under way, and leaves what is typed meanwhile unmarked', async () => {
    current = running({ id: 'A', description: 'Report' })
    const wrapper = await mountBar()
    api.on('PUT', /^\/api\/time-entries\//, () => apiError(503, 'Service unavailable'))
    await typeAndSave(wrapper, EDIT)
    api.on('PUT', /^\/api\/time-entries\//, () => underWay.promise)
    await saveAgain(wrapper)
    await saveAgain(wrapper)
    expect(putBodies()).toHaveLength(2)
    // The mark stays while the edits are not stored yet; what is typed meanwhile is a new edit, not a failed one.
    expect(mark(wrapper).exists()).toBe(true)
    await field(wrapper).setValue(`${EDIT} more`)
    underWay.resolve({ ...current!, description: EDIT })
    await flushPromises()
    expect(mark(wrapper).exists()).toBe(false)
    expect(field(wrapper).element.value).toBe(`${EDIT} more`)
  })

  it('goes when the only edit it marked is let go of: a project the service no longer has, the entry\'s own shown again', async () => {
    useActiveWorkspaceId().value = 'w1'
    api.on('GET', '/api/projects', () => [project('p1'), project('p2')])
    current = running({ id: 'A', projectId: 'p1' })
    const wrapper = await mountBar()
    api.on('PUT', /^\/api\/time-entries\//, () => apiError(503, 'Service unavailable'))
    wrapper.findComponent(ProjectMenu).vm.$emit('update:modelValue', 'p2')
    await flushPromises()
    expect(mark(wrapper).exists()).toBe(true)
    api.on('GET', '/api/projects', () => [project('p1')])
    await useProjects().fetch()
    await flushPromises()
    expect(useTimerForm().projectId.value).toBe('p1')
    expect(mark(wrapper).exists()).toBe(false)
  })
})

describe('the discard button', () => {
  it('is hidden while idle with an empty form and clears a filled one', async () => {
    api.on('GET', '/api/tags', () => [{ id: 't1', name: 't1', color: '#123456' }])
    const wrapper = await mountBar()
    expect(wrapper.find('[data-testid="timer-discard"]').exists()).toBe(false)
    useTimerForm().edit('tagIds', ['t1'])
    await flushPromises()
    const button = wrapper.get('[data-testid="timer-discard"]')
    expect(button.attributes('aria-label')).toBe('Clear entry')
    await button.trigger('click')
    expect(useTimerForm().tagIds.value).toEqual([])
    expect(showToast).toHaveBeenCalledWith({ title: 'Entry cleared', color: 'neutral' })
  })
})

describe('the start-time edit', () => {
  it.each([
    ['930', new Date(2026, 2, 7, 9, 30).toISOString(), null],
    ['1300', null, "Start time can't be in the future"],
    ['25:00', null, null],
    ['9', null, null],
    ['10:15', null, null],
  ])('%s moves the start to %s (toast %s)', async (typed, sent, toast) => {
    current = running()
    const wrapper = await mountBar()
    api.on('PUT', /^\/api\/time-entries\//, (r) => ({ ...current, ...(r.body as object) }))
    const bar = wrapper.findComponent({ name: 'StartTimeButton' })
    bar.vm.$emit('update:modelValue', typed)
    bar.vm.$emit('commit')
    await flushPromises()
    const puts = api.sent('PUT', /^\/api\/time-entries\//)
    expect(puts.map((r) => (r.body as { startTime: string }).startTime)).toEqual(sent ? [sent] : [])
    if (toast) expect(showToast).toHaveBeenCalledWith({ title: toast, color: 'error' })
    else expect(showToast).not.toHaveBeenCalled()
  })
})

describe('projects and suggestions', () => {
  it('takes a suggestion into the running entry, without a project that is not in the list', async () => {
    api.on('GET', '/api/projects', () => [project('p1')])
    current = running()
    const wrapper = await mountBar()
    api.on('PUT', /^\/api\/time-entries\//, (r) => ({ ...current, ...(r.body as object) }))
    wrapper.findComponent(DescriptionCombobox).vm.$emit('choose', { description: 'Deploy', projectId: 'gone', tagIds: ['t1'], links: [] })
    await flushPromises()
    expect(api.sent('PUT', /^\/api\/time-entries\//).map((r) => r.body)).toEqual([{ description: 'Deploy', projectId: null, tagIds: ['t1'] }])
  })

  it.each([
    // Letting go of a record the service no longer has is the app's write: never saved over the entry.
    ['leaves the list of its own workspace: let go of, not saved', 'w1', () => [project('p1')], null, []],
    ['is missing while another workspace is active: kept', 'w2', () => [project('p1')], 'p2', []],
  ])('a running entry whose project %s', async (_, workspace, nextList, kept, saved) => {
    useActiveWorkspaceId().value = 'w1'
    api.on('GET', '/api/projects', () => [project('p1'), project('p2')])
    current = running({ projectId: 'p2' })
    await mountBar()
    expect(useTimerForm().projectId.value).toBe('p2')
    api.on('PUT', /^\/api\/time-entries\//, (r) => ({ ...current, ...(r.body as object) }))
    useActiveWorkspaceId().value = workspace
    api.on('GET', '/api/projects', nextList)
    void useProjects().fetch()
    await flushPromises()
    await useTimer().fetchCurrent()
    await flushPromises()
    expect(useTimerForm().projectId.value).toBe(kept)
    expect(api.sent('PUT', /^\/api\/time-entries\//).map((r) => (r.body as { projectId: unknown }).projectId)).toEqual(saved)
  })
})

describe('a running timer of another workspace', () => {
  it('names its project, which the active workspace does not list', async () => {
    useActiveWorkspaceId().value = 'w2'
    current = running({ workspaceId: 'w1', projectId: 'p9', project: { id: 'p9', name: 'Harbour site', color: '#0f766e', clientId: null } })
    const wrapper = await mountBar()
    expect(wrapper.get('[data-testid="project-menu"]').text()).toBe('Harbour site')
  })
})

describe('the focus shortcuts', () => {
  const projectMenu = (wrapper: Awaited<ReturnType<typeof mountBar>>) => wrapper.findComponent(ProjectMenu)
  const tagMenu = (wrapper: Awaited<ReturnType<typeof mountBar>>) => wrapper.findComponent(TagMenu)

  it.each([
    ['description', (w: Awaited<ReturnType<typeof mountBar>>) => document.activeElement === field(w).element],
    ['project', (w: Awaited<ReturnType<typeof mountBar>>) => projectMenu(w).props('open') === true],
    ['tags', (w: Awaited<ReturnType<typeof mountBar>>) => tagMenu(w).props('open') === true],
  ] as const)('serve "%s" at once while the bar is shown, and only once', async (target, served) => {
    const wrapper = await mountBar()
    const focusTarget = useState<string | null>('timer-focus-target', () => null)
    expect(served(wrapper)).toBe(false)
    focusTarget.value = target
    await flushPromises()
    expect(served(wrapper)).toBe(true)
    expect(focusTarget.value).toBeNull()
  })

  it('serve the request that brought the user to the bar once it is ready', async () => {
    useState<string | null>('timer-focus-target', () => null).value = 'tags'
    const wrapper = await mountBar()
    expect(tagMenu(wrapper).props('open')).toBe(true)
  })
})
