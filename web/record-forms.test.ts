// Every form that edits an existing record, under one rule: a save sends only what the user typed or chose
// (for a record the service replaces as a whole, the record read again with the user's edits on top); a
// reload of the record changes only the fields the user has not edited; a failed save keeps what was typed
// until a save stores it, and says on screen why it is not saved; a second press while a save runs stores
// nothing more.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { defineComponent, h, ref } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { useAuth } from '@/core/auth'
import type { FeatureFlag } from '@/core/feature-flag-types'
import type { Goal } from '@/core/goal-types'
import type { Integration } from '@/core/integration-types'
import { useIntegrations } from '@/core/integrations'
import type { ScheduledEntry } from '@/core/scheduled-entry-types'
import type { User } from '@/core/session-types'
import { useState } from '@/core/state'
import { deferred, fakeService, type Handler } from '@/core/testing/fake-service'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import type { Client, Project, Tag, Workspace } from '@/core/workspace-types'
import { useWorkspaces } from '@/core/workspaces'
import ConfigureFlagModal from '@/admin/ConfigureFlagModal.vue'
import ClientSettingsPage from '@/catalogue/ClientSettingsPage.vue'
import ProjectSettingsPage from '@/catalogue/ProjectSettingsPage.vue'
import TagSettingsPage from '@/catalogue/TagSettingsPage.vue'
import CurrencySelect from '@/catalogue/shared/CurrencySelect.vue'
import CalendarEditPopover from '@/dashboard/calendar/CalendarEditPopover.vue'
import GoalSettings from '@/dashboard/goals/GoalSettings.vue'
import ConnectionFrame from '@/integrations/ConnectionFrame.vue'
import ConnectionSettingsPage from '@/integrations/ConnectionSettingsPage.vue'
import DefaultActivitiesPage from '@/integrations/DefaultActivitiesPage.vue'
import TagMappingsPage from '@/integrations/TagMappingsPage.vue'
import NullableSelect from '@/integrations/mappings/NullableSelect.vue'
import ProfilePage from '@/settings/ProfilePage.vue'
import WorkspaceGeneralPage from '@/workspaces/WorkspaceGeneralPage.vue'
import WorkspaceRatesPage from '@/workspaces/WorkspaceRatesPage.vue'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

/** A form on screen, as the user and the other device act on it. */
interface Screen {
  /** The user types or chooses in one field. */
  edit(): Promise<void>
  /** That field as shown. */
  typed(): string
  /** Another device changes another field, and the form's record loads again; absent where nothing reloads it. */
  elsewhere?(): Promise<void>
  /** The other field as shown. */
  other?(): string
  /** One press of the form's save. */
  save(): void
}

interface Row {
  form: string
  /** "METHOD /path" of the save. */
  write: string
  /** What the user's edit shows as. */
  typed: string
  /** What the other field shows once the other device's change is loaded. */
  reloaded?: string
  /** The body of the save after the user's edit and the other device's change. */
  sent: object
  /** The other device changes the stored record once more, after the last reload on screen. */
  laterElsewhere?(): void
  /** The "Not saved" mark after a failed save, where it is not "Not saved: <the service's reason>". */
  notSaved?: string
  /** The popover of a planned block words its failures in its own line, in place of the mark. */
  ownFailureLine?: true
  mount(routes: (extra: Record<string, Handler | ScriptedAnswer>) => void): Promise<Screen>
}

// ---- the service's records, as another device leaves them ----

const workspace = (): Workspace => ({ id: 'w1', name: 'Crew', slug: 'crew', description: null, personal: false, role: 'owner', memberCount: 2, currency: 'CZK' })
let stored: { goalSeconds: number; workspace: Workspace; user: User; project: Project; client: Client; tag: Tag; flag: FeatureFlag; plan: ScheduledEntry; integrations: Integration[] }

function freshRecords(): typeof stored {
  return {
    goalSeconds: 3600,
    workspace: workspace(),
    user: { id: 'me', name: 'Ada', email: 'ada@example.test', isAdmin: true } as User,
    project: { id: 'p1', name: 'Site', color: '#10b981', description: null, currency: 'EUR', clientId: null, archived: false } as Project,
    client: { id: 'c1', name: 'Acme', color: '#f59e0b', description: null, currency: 'CZK' } as Client,
    tag: { id: 't1', name: 'Deep', color: '#3b82f6' } as Tag,
    flag: { id: 'f1', key: 'bug-report', description: 'Bug dialog', enabled: false, rolloutPercentage: 40, overrideCount: 0 },
    plan: { id: 's1', description: 'Plan', projectId: null, startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T10:00:00.000Z' } as ScheduledEntry,
    integrations: [
      {
        id: 'tracker',
        name: 'Tracker',
        capabilities: { canLinkIssues: true, canLinkProjects: false, canPushTime: false, canImportProjects: false, canMultipleInstances: false },
        settingsFields: [
          { key: 'url', label: 'URL', type: 'url', placeholder: 'URL here', required: true },
          { key: 'space', label: 'Space', type: 'text', placeholder: 'Space here', required: false },
        ],
        instances: [
          { instanceId: 'c1', name: 'Client A', enabled: true, settings: { url: 'https://a.test', space: 'ops' }, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {} },
        ],
      } as Integration,
    ],
  }
}

const connection = () => stored.integrations[0]!.instances[0]!

// ---- the user's hands ----

const input = (selector: string) => document.querySelector<HTMLInputElement | HTMLTextAreaElement>(selector)!
async function typeInto(selector: string, value: string) {
  const field = input(selector)
  field.value = value
  field.dispatchEvent(new Event('input'))
  await flushPromises()
}
/** The "Not saved" marks on screen, as they read (without their button). */
const notSavedMarks = () => [...document.querySelectorAll('[data-testid="form-unsaved"]')].map((mark) => mark.textContent!.replace('Save again', '').trim())
const submitForm = (selector: string) => input(selector).closest('form')!.dispatchEvent(new Event('submit'))
const press = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)!.click()

let mounted: VueWrapper[] = []
function keep<T extends VueWrapper>(wrapper: T): T {
  mounted.push(wrapper)
  return wrapper
}

/** A catalogue settings tab over the record the frame hands it; the frame's reload reads the stored record. */
function catalogueTab(page: object, kind: 'project' | 'client' | 'tag', reload: string) {
  const record = ref<Project | Client | Tag>({ ...stored[kind] })
  const load = async () => void (record.value = { ...stored[kind] })
  keep(mount(page, { attachTo: document.body, global: { provide: { [kind]: record, [`reload${reload}`]: load, recordWorkspace: ref('w1') } } }))
  return load
}

/** A catalogue tab whose other field is the description: the other device writes it, the user renames. */
function describedTab(form: string, write: string, typed: string, page: object, kind: 'project' | 'client', reload: string): Row {
  return {
    form,
    write,
    typed,
    reloaded: 'Set elsewhere',
    sent: { name: typed },
    async mount() {
      const reloadRecord = catalogueTab(page, kind, reload)
      return {
        edit: () => typeInto('form[aria-label="General"] input', typed),
        typed: () => input('form[aria-label="General"] input').value,
        elsewhere: async () => {
          stored[kind].description = 'Set elsewhere'
          await reloadRecord()
        },
        other: () => input('form[aria-label="General"] textarea').value,
        save: () => submitForm('form[aria-label="General"] input'),
      }
    },
  }
}

const rows: Row[] = [
  describedTab('project settings', 'PUT /api/projects/p1', 'Site v2', ProjectSettingsPage, 'project', 'Project'),
  describedTab('client settings', 'PUT /api/clients/c1', 'Acme Ltd', ClientSettingsPage, 'client', 'Client'),
  {
    form: 'tag settings',
    write: 'PUT /api/tags/t1',
    typed: 'Deeper',
    reloaded: '#ef4444',
    sent: { name: 'Deeper' },
    async mount() {
      const reload = catalogueTab(TagSettingsPage, 'tag', 'Tag')
      return {
        edit: () => typeInto('form[aria-label="General"] input', 'Deeper'),
        typed: () => input('form[aria-label="General"] input').value,
        elsewhere: async () => {
          stored.tag.color = '#ef4444'
          await reload()
        },
        other: () => document.querySelector('form[aria-label="General"] [aria-pressed="true"]')?.getAttribute('aria-label') ?? '',
        save: () => submitForm('form[aria-label="General"] input'),
      }
    },
  },
  {
    form: 'workspace general settings',
    write: 'PUT /api/workspaces/w1',
    typed: 'Crew 2',
    reloaded: 'Set elsewhere',
    sent: { name: 'Crew 2' },
    async mount() {
      keep(mount(WorkspaceGeneralPage, { attachTo: document.body }))
      return {
        edit: () => typeInto('input[placeholder="Workspace name"]', 'Crew 2'),
        typed: () => input('input[placeholder="Workspace name"]').value,
        elsewhere: async () => {
          stored.workspace.description = 'Set elsewhere'
          await useWorkspaces().fetchWorkspaces()
          await flushPromises()
        },
        other: () => input('textarea[placeholder="Optional description"]').value,
        save: () => submitForm('input[placeholder="Workspace name"]'),
      }
    },
  },
  {
    form: 'workspace currency',
    write: 'PUT /api/workspaces/w1',
    typed: 'USD',
    sent: { currency: 'USD' },
    async mount(routes) {
      routes({ 'GET /api/workspaces/w1/rates': { status: 200, body: [] } })
      const wrapper = keep(mount(WorkspaceRatesPage, { attachTo: document.body }))
      const select = () => wrapper.findComponent(CurrencySelect)
      return {
        edit: async () => {
          select().vm.$emit('update:modelValue', 'USD')
          await flushPromises()
        },
        typed: () => String(select().props('modelValue')),
        // The tab shows no other field of the workspace; a rename elsewhere must not come back from here.
        elsewhere: async () => {
          stored.workspace.name = 'Renamed elsewhere'
          await useWorkspaces().fetchWorkspaces()
          await flushPromises()
        },
        save: () => press('Save'),
      }
    },
  },
  {
    form: 'profile',
    write: 'PUT /api/auth/me',
    typed: 'Ada Lovelace',
    reloaded: 'ada@elsewhere.test',
    sent: { name: 'Ada Lovelace' },
    async mount() {
      keep(mount(ProfilePage, { attachTo: document.body }))
      await flushPromises()
      return {
        edit: () => typeInto('input[placeholder="Your name"]', 'Ada Lovelace'),
        typed: () => input('input[placeholder="Your name"]').value,
        elsewhere: async () => {
          stored.user.email = 'ada@elsewhere.test'
          useState<User | null>('auth-user', () => null).value = { ...stored.user }
          await flushPromises()
        },
        other: () => input('input[placeholder="you@example.com"]').value,
        save: () => submitForm('input[placeholder="Your name"]'),
      }
    },
  },
  {
    form: 'feature flag configuration',
    write: 'PUT /api/admin/feature-flags/f1',
    typed: '55',
    reloaded: 'true',
    sent: { rolloutPercentage: 55 },
    async mount(routes) {
      routes({ 'GET /api/admin/feature-flags/f1/overrides': { status: 200, body: [] } })
      const wrapper = keep(mount(ConfigureFlagModal, { props: { flag: { ...stored.flag }, open: true }, attachTo: document.body }))
      await flushPromises()
      return {
        edit: () => typeInto('input[aria-label="Rollout percentage"]', '55'),
        typed: () => input('input[aria-label="Rollout percentage"]').value,
        elsewhere: async () => {
          stored.flag.enabled = true
          await wrapper.setProps({ flag: { ...stored.flag } })
          await flushPromises()
        },
        other: () => document.querySelector('form[aria-label="Configure flag"] [role="switch"]')!.getAttribute('aria-checked')!,
        save: () => submitForm('input[aria-label="Rollout percentage"]'),
      }
    },
  },
  {
    form: 'planned block',
    write: 'PUT /api/scheduled-entries/s1',
    typed: 'Plan, renamed',
    reloaded: '11:30',
    sent: { description: 'Plan, renamed' },
    ownFailureLine: true,
    async mount() {
      const anchorRect = { top: 100, left: 100, right: 200, bottom: 164, width: 100, height: 64 }
      const wrapper = keep(mount(CalendarEditPopover, { props: { entry: { ...stored.plan }, anchorRect, workspaceId: 'w1' }, attachTo: document.body }))
      await flushPromises()
      return {
        edit: () => typeInto('input[placeholder="Description"]', 'Plan, renamed'),
        typed: () => input('input[placeholder="Description"]').value,
        elsewhere: async () => {
          stored.plan.endTime = '2030-03-06T11:30:00.000Z'
          await wrapper.setProps({ entry: { ...stored.plan } })
          await flushPromises()
        },
        other: () => input('input[aria-label="End time"]').value,
        save: () => submitForm('input[placeholder="Description"]'),
      }
    },
  },
  {
    // The service replaces the settings as a whole: the save reads them again and puts the user's edit on top.
    form: 'connection settings',
    write: 'PUT /api/integrations/c1',
    typed: 'https://b.test',
    reloaded: 'theirs',
    sent: { settings: { url: 'https://b.test', space: 'newest' } },
    laterElsewhere: () => (connection().settings.space = 'newest'),
    // The service's reason shows in the result line beside the test.
    notSaved: 'Not saved',
    async mount() {
      const router = createRouter({
        history: createMemoryHistory(),
        routes: [{ path: '/settings/integrations/:instanceId', component: ConnectionFrame, children: [{ path: '', component: ConnectionSettingsPage }] }],
      })
      await router.push('/settings/integrations/c1')
      keep(mount(defineComponent({ render: () => h(RouterView) }), { global: { plugins: [router] }, attachTo: document.body }))
      await flushPromises()
      return {
        edit: () => typeInto('input[placeholder="URL here"]', 'https://b.test'),
        typed: () => input('input[placeholder="URL here"]').value,
        elsewhere: async () => {
          connection().settings.space = 'theirs'
          await useIntegrations().fetch()
          await flushPromises()
        },
        other: () => input('input[placeholder="Space here"]').value,
        save: () => press('Save'),
      }
    },
  },
  {
    // Goals load once per workspace shown: nothing reloads them while the page is on screen.
    form: 'goal settings',
    write: 'POST /api/goals',
    typed: '5',
    sent: { type: 'daily', targetSeconds: 18000 },
    async mount(routes) {
      const goal: Goal = { id: 'g1', type: 'daily', targetSeconds: 3600, projectId: null, tagId: null, billable: null, active: true, projectName: '', tagName: '', projectColor: '', tagColor: '' }
      routes({ 'GET /api/goals': { status: 200, body: [goal] }, 'GET /api/tags': { status: 200, body: [] } })
      keep(mount(GoalSettings, { attachTo: document.body }))
      await flushPromises()
      const daily = () => {
        const label = [...document.querySelectorAll('label')].find((l) => l.textContent === 'Daily goal')!
        return input(`#${label.getAttribute('for')}`)
      }
      return {
        edit: async () => {
          daily().value = '5'
          daily().dispatchEvent(new Event('input'))
          await flushPromises()
        },
        typed: () => daily().value,
        save: () => daily().dispatchEvent(new Event('blur')),
      }
    },
  },
]

type WriteMode = 'ok' | 'fail' | 'hold' | 'lost'

/** The service for one form: its records, and its answer to the form's save as the test sets it. */
function serviceFor(row: Pick<Row, 'write'>) {
  let mode: WriteMode = 'ok'
  const held = deferred<void>()
  const extra: Record<string, Handler | ScriptedAnswer> = {}
  const stores: Handler = ({ json, path }) => {
    const body = json as Record<string, unknown>
    if (path.startsWith('/api/projects/')) return { status: 200, body: Object.assign(stored.project, body) }
    if (path.startsWith('/api/clients/')) return { status: 200, body: Object.assign(stored.client, body) }
    if (path.startsWith('/api/tags/')) return { status: 200, body: Object.assign(stored.tag, body) }
    if (path.startsWith('/api/workspaces/')) return { status: 200, body: Object.assign(stored.workspace, body) }
    if (path === '/api/auth/me') return { status: 200, body: { user: Object.assign(stored.user, body) } }
    if (path.startsWith('/api/admin/')) return { status: 200, body: Object.assign(stored.flag, body) }
    if (path.startsWith('/api/scheduled-entries/')) return { status: 200, body: Object.assign(stored.plan, body) }
    if (path.endsWith('/tag-mappings')) return { status: 200, body: (connection().tagMappings = body as Record<string, string>, {}) }
    if (path.endsWith('/activity-mappings')) return { status: 200, body: (connection().activityMappings = body, {}) }
    if (path.startsWith('/api/integrations/')) return { status: 200, body: (Object.assign(connection(), body), { ok: true }) }
    stored.goalSeconds = body.targetSeconds as number
    return { status: 200, body: { id: 'g1', active: true, projectId: null, tagId: null, billable: null, ...body } }
  }
  const write: Handler = async (request) => {
    if (mode === 'fail') return { status: 500, body: { statusMessage: 'Service down' } }
    if (mode === 'hold') await held.promise
    const answer = await stores(request)
    // Carried out, but the answer never arrives.
    return mode === 'lost' ? 'network' : answer
  }
  const routes = () => ({
    'GET /api/workspaces': () => ({ status: 200, body: [{ ...stored.workspace }] }),
    'GET /api/integrations': () => ({ status: 200, body: JSON.parse(JSON.stringify(stored.integrations)) }),
    'GET /api/projects': { status: 200, body: [] },
    'GET /api/clients': { status: 200, body: [] },
    'GET /api/tags': { status: 200, body: [] },
    ...extra,
    [row.write]: write,
  })
  let service = fakeService(routes())
  return {
    add(more: Record<string, Handler | ScriptedAnswer>) {
      Object.assign(extra, more)
      service = fakeService(routes())
    },
    setMode: (next: WriteMode) => (mode = next),
    release: () => held.resolve(),
    writes: () => service.requests.filter((r) => `${r.method} ${r.path}` === row.write).map((r) => JSON.parse(r.body!)),
    calls: () => service.calls(),
    workspaces: () => service.requests.filter((r) => `${r.method} ${r.path}` === row.write).map((r) => r.headers.get('x-workspace-id')),
  }
}

async function open<S>(row: { write: string; mount(routes: (extra: Record<string, Handler | ScriptedAnswer>) => void): Promise<S> }) {
  const service = serviceFor(row)
  useState<User | null>('auth-user', () => null).value = { ...stored.user }
  useActiveWorkspaceId().value = 'w1'
  await useWorkspaces().fetchWorkspaces()
  const screen = await row.mount(service.add)
  return { service, screen }
}

beforeEach(() => {
  stored = freshRecords()
})
afterEach(() => {
  for (const wrapper of mounted) wrapper.unmount()
  mounted = []
  document.body.innerHTML = ''
})

describe.each(rows)('the $form form', (row) => {
  it('sends only what the user edited, and shows the change made elsewhere in the other field', async () => {
    const { service, screen } = await open(row)
    await screen.edit()
    await screen.elsewhere?.()
    expect(screen.typed()).toBe(row.typed)
    if (row.reloaded !== undefined) expect(screen.other!()).toBe(row.reloaded)
    row.laterElsewhere?.()
    screen.save()
    await flushPromises()
    expect(service.writes()).toEqual([row.sent])
  })

  it('keeps what the user typed after a failed save, across a reload, until a save stores it', async () => {
    const { service, screen } = await open(row)
    await screen.edit()
    service.setMode('fail')
    screen.save()
    await flushPromises()
    await screen.elsewhere?.()
    expect(screen.typed()).toBe(row.typed)
    service.setMode('ok')
    row.laterElsewhere?.()
    screen.save()
    await flushPromises()
    expect(service.writes().at(-1)).toEqual(row.sent)
  })

  it('stores once when saved twice while the first save runs', async () => {
    const { service, screen } = await open(row)
    await screen.edit()
    service.setMode('hold')
    screen.save()
    await flushPromises()
    screen.save()
    await flushPromises()
    service.release()
    await flushPromises()
    expect(service.writes()).toHaveLength(1)
  })
})

describe.each(rows.filter((row) => !row.ownFailureLine))('the $form form, after a failed save', (row) => {
  it('says why a failed save stored nothing, while the edit stays in its field; a save that stores it takes the mark away', async () => {
    const { service, screen } = await open(row)
    await screen.edit()
    expect(notSavedMarks()).toEqual([])
    service.setMode('fail')
    screen.save()
    await flushPromises()
    expect(notSavedMarks()).toEqual([row.notSaved ?? 'Not saved: Service down'])
    expect(screen.typed()).toBe(row.typed)
    service.setMode('ok')
    document.querySelector<HTMLButtonElement>('[data-testid="form-save-again"]')!.click()
    await flushPromises()
    expect(notSavedMarks()).toEqual([])
    expect(service.writes()).toHaveLength(2)
  })
})

// ---- one line of saves per record: whatever happens to a save, the service ends with the user's last value ----

/** A form whose one field the user sets to any value, and the service's value of that field. */
interface LineRow {
  form: string
  write: string
  /** The user's first and second value of the field. */
  values: [string, string]
  /** The body of a save of `value`: that field only. */
  sentOf(value: string): object
  /** The field as the service stores it. */
  storedValue(): string
  /** Its Save button is busy while a save runs: a press then does nothing, and the edit waits for the next press. */
  busyButton?: true
  mount(routes: (extra: Record<string, Handler | ScriptedAnswer>) => void): Promise<LineScreen>
}

interface LineScreen {
  edit(value: string): Promise<void>
  typed(): string
  /** The user's save (a press of Save, leaving the field, or the window hidden for a screen that saves itself). */
  save(): void
}

const nameTab = (form: string, write: string, page: object, kind: 'project' | 'client' | 'tag', reload: string, record: () => { name: string }): LineRow => ({
  form,
  write,
  values: ['First name', 'Second name'],
  sentOf: (name) => ({ name }),
  storedValue: () => record().name,
  busyButton: true,
  async mount() {
    catalogueTab(page, kind, reload)
    return {
      edit: (value) => typeInto('form[aria-label="General"] input', value),
      typed: () => input('form[aria-label="General"] input').value,
      save: () => submitForm('form[aria-label="General"] input'),
    }
  },
})

function hideWindow(): void {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' })
  document.dispatchEvent(new Event('visibilitychange'))
  delete (document as { visibilityState?: unknown }).visibilityState
}

/** A self-saving mapping screen of connection c1, whose `row`-th select the user sets. */
function mappingRow(form: string, path: string, page: object, write: string, row: number, sentOf: (value: string) => object, storedValue: () => string): LineRow {
  return {
    form,
    write,
    values: ['9', '10'],
    sentOf,
    storedValue,
    async mount(routes) {
      const tracker = stored.integrations[0]!
      tracker.capabilities.canPushTime = true
      connection().activityMappings = { workspaces: { w1: '11', w2: '10' } }
      routes({
        'GET /api/tags': { status: 200, body: [{ id: 't1', name: 'design', color: '#ec4899' }] },
        'GET /api/integrations/c1/activities': { status: 200, body: ['Development', 'Design', 'Support'].map((name, i) => ({ id: 9 + i, name })) },
      })
      const router = createRouter({
        history: createMemoryHistory(),
        routes: [{ path: '/settings/integrations/:instanceId', component: ConnectionFrame, children: [{ path: path, component: page }] }],
      })
      await router.push(`/settings/integrations/c1/${path}`)
      const wrapper = keep(mount(defineComponent({ render: () => h(RouterView) }), { global: { plugins: [router] }, attachTo: document.body }))
      await flushPromises()
      const select = () => wrapper.findAllComponents(NullableSelect)[row]!
      return {
        edit: async (value) => {
          select().vm.$emit('change', value)
          await flushPromises()
        },
        typed: () => String(select().props('modelValue')),
        save: hideWindow,
      }
    },
  }
}

const lineRows: LineRow[] = [
  nameTab('project settings', 'PUT /api/projects/p1', ProjectSettingsPage, 'project', 'Project', () => stored.project),
  nameTab('client settings', 'PUT /api/clients/c1', ClientSettingsPage, 'client', 'Client', () => stored.client),
  nameTab('tag settings', 'PUT /api/tags/t1', TagSettingsPage, 'tag', 'Tag', () => stored.tag),
  {
    form: 'workspace general settings',
    write: 'PUT /api/workspaces/w1',
    values: ['Crew 2', 'Crew 3'],
    sentOf: (name) => ({ name }),
    storedValue: () => stored.workspace.name,
    busyButton: true,
    async mount() {
      keep(mount(WorkspaceGeneralPage, { attachTo: document.body }))
      await flushPromises()
      return {
        edit: (value) => typeInto('input[placeholder="Workspace name"]', value),
        typed: () => input('input[placeholder="Workspace name"]').value,
        save: () => submitForm('input[placeholder="Workspace name"]'),
      }
    },
  },
  {
    form: 'goal settings',
    write: 'POST /api/goals',
    values: ['5', '6'],
    sentOf: (hours) => ({ type: 'daily', targetSeconds: Number(hours) * 3600 }),
    storedValue: () => String(stored.goalSeconds / 3600),
    async mount(routes) {
      const goal: Goal = { id: 'g1', type: 'daily', targetSeconds: 3600, projectId: null, tagId: null, billable: null, active: true, projectName: '', tagName: '', projectColor: '', tagColor: '' }
      routes({ 'GET /api/goals': { status: 200, body: [goal] } })
      keep(mount(GoalSettings, { attachTo: document.body }))
      await flushPromises()
      const daily = () => input(`#${[...document.querySelectorAll('label')].find((l) => l.textContent === 'Daily goal')!.getAttribute('for')}`)
      return {
        edit: async (value) => {
          daily().value = value
          daily().dispatchEvent(new Event('input'))
          await flushPromises()
        },
        typed: () => daily().value,
        save: () => daily().dispatchEvent(new Event('blur')),
      }
    },
  },
  mappingRow('tag mappings', 'tag-mappings', TagMappingsPage, 'PATCH /api/integrations/c1/tag-mappings', 0, (activity) => ({ t1: activity }), () => connection().tagMappings.t1 ?? ''),
  // The other workspace's default stays as stored in every save.
  mappingRow(
    'default activities',
    'default-activities',
    DefaultActivitiesPage,
    'PATCH /api/integrations/c1/activity-mappings',
    1,
    (activity) => ({ workspaces: { w1: activity, w2: '10' }, projects: {} }),
    () => String(connection().activityMappings.workspaces?.w1 ?? ''),
  ),
]

describe.each(lineRows)('saves of the $form', (row) => {
  const [first, second] = row.values

  it('a second edit made during a slow first save is sent once the first has answered, and is what the service ends with', async () => {
    const { service, screen } = await open(row)
    service.setMode('hold')
    await screen.edit(first)
    screen.save()
    await flushPromises()
    service.setMode('ok')
    await screen.edit(second)
    screen.save()
    await flushPromises()
    expect(service.writes()).toEqual([row.sentOf(first)])
    service.release()
    await flushPromises()
    expect(screen.typed()).toBe(second)
    if (row.busyButton) screen.save()
    await flushPromises()
    expect(service.writes()).toEqual([row.sentOf(first), row.sentOf(second)])
    expect(row.storedValue()).toBe(second)
    expect(screen.typed()).toBe(second)
  })

  it.each<[string, WriteMode]>([
    ['fails', 'fail'],
    ['loses its answer', 'lost'],
  ])('a first save that %s keeps the edit; saved again it is sent as the user left it', async (_, mode) => {
    const { service, screen } = await open(row)
    service.setMode(mode)
    await screen.edit(first)
    screen.save()
    await flushPromises()
    expect(screen.typed()).toBe(first)
    service.setMode('ok')
    await screen.edit(second)
    screen.save()
    await flushPromises()
    expect(service.writes()).toEqual([row.sentOf(first), row.sentOf(second)])
    expect(row.storedValue()).toBe(second)
    expect(screen.typed()).toBe(second)
  })

  it('a workspace switch during a save waits for it: the save lands once, in the workspace it was made in', async () => {
    const { service, screen } = await open(row)
    service.add({ 'GET /api/workspaces': () => ({ status: 200, body: [{ ...stored.workspace }, { ...workspace(), id: 'w2', name: 'Band' }] }) })
    await useWorkspaces().fetchWorkspaces()
    service.setMode('hold')
    await screen.edit(first)
    screen.save()
    await flushPromises()
    const switching = useWorkspaces().switchWorkspace('w2')
    await flushPromises()
    expect(useActiveWorkspaceId().value).toBe('w1')
    service.release()
    await switching
    await flushPromises()
    expect(service.writes()).toEqual([row.sentOf(first)])
    expect(service.workspaces().every((id) => id === null || id === 'w1')).toBe(true)
    expect(row.storedValue()).toBe(first)
  })

  it('a sign-out during a save waits for it: the save lands once, as the user, before the session ends', async () => {
    const { service, screen } = await open(row)
    service.add({ 'POST /api/auth/logout': { status: 204 } })
    service.setMode('hold')
    await screen.edit(first)
    screen.save()
    await flushPromises()
    const signingOut = useAuth().logout()
    await flushPromises()
    expect(service.calls()).not.toContain('POST /api/auth/logout')
    expect(useAuth().user.value?.id).toBe('me')
    service.release()
    await signingOut
    await flushPromises()
    const calls = service.calls()
    expect(calls.indexOf(row.write)).toBeLessThan(calls.indexOf('POST /api/auth/logout'))
    expect(service.writes()).toEqual([row.sentOf(first)])
    expect(row.storedValue()).toBe(first)
    expect(useAuth().user.value).toBeNull()
  })
})
