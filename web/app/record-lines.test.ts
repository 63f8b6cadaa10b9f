// Every write of a stored record goes out through the record's line: a later act waits for a slow write
// before it, so the service and the screen end with the last act, and a delete ends the record's draft. The
// service keeps records (a fake at the request door) and applies a write only when it answers; the first
// write is slow. Without the line the later act lands first and the slow one last, over it (or the slow one
// is refused on a record already gone).
import { flushPromises } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope, shallowRef, type EffectScope } from 'vue'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { hasEdits } from '@/core/edit-draft'
import { useIntegrations, type MappingField } from '@/core/integrations'
import type { Integration } from '@/core/integration-types'
import { CLIENT_FORM, deleteClient, deleteProject, deleteTag, PROJECT_FORM, saveClient, saveProject, saveTag, setProjectClient, TAG_FORM } from '@/core/lines/catalogue'
import { CONNECTION_FORM, removeConnection, saveConnection } from '@/core/lines/connections'
import { addFlagOverrideInLine, shownFlag, toggleFlag } from '@/core/lines/feature-flags'
import { goalDraftId, goalDrafts } from '@/core/lines/goals'
import { changeMapping, mappingDraftId, mappingDrafts, saveMappingDraft } from '@/core/lines/mappings'
import { changeMemberRoleInLine, removeMemberInLine } from '@/core/lines/members'
import { rateChanges } from '@/core/lines/rates'
import { deletePlannedBlock, dragPlannedBlock, PLANNED_BLOCK_FORM, savePlannedBlock } from '@/core/lines/scheduled-entries'
import { deleteWorkspace, saveWorkspaceSettings, WORKSPACE_FORM } from '@/core/lines/workspaces'
import { patience } from '@/core/testing/patience'
import type { Handler } from '@/core/testing/fake-service'
import { recordService } from '@/core/testing/record-service'
import type { FormKind } from '@/core/lines/record-line'
import { recordDrafts, useRecordForm } from '@/core/use-record-form'
import { useGoals } from '@/dashboard/goals/use-goals'

type Records = ReturnType<typeof recordService>['records']
type Fields = Record<string, unknown>

interface Acts {
  /** The slow write. */
  first(): Promise<unknown>
  /** What the user does while it is under way. */
  later(): Promise<unknown>
  /** What the screen shows once both have answered. */
  screen?(): void
}

interface Case {
  seed: Record<string, Fields>
  /** Opens what the user acts on (inside an effect scope), once the active workspace is w1. */
  open(records: Records): Acts
  stored(records: Records): void
}

/** A settings form of the record at `path` of the service, as its page opens it. */
function formOf<V extends object>(form: FormKind<V>, records: Records, path: string, values: (record: Fields) => V) {
  const record = shallowRef({ ...records.get(path)! })
  // A connection is named by its instanceId, every other record by its id.
  return useRecordForm<Fields, V>({ ...form, record, values, blank: () => values({}), key: (shown) => String(shown.instanceId ?? shown.id) })
}

const nameAndColor = (record: Fields) => ({ name: String(record.name ?? ''), color: String(record.color ?? '') })
const withDescription = (record: Fields) => ({ ...nameAndColor(record), description: String(record.description ?? ''), currency: String(record.currency ?? '') })

/** A catalogue record: a save of its name is slow; the user types again and deletes it. Its draft ends with it. */
function deleteAfterSave<V extends { name: string }>(path: string, form: FormKind<V>, values: (record: Fields) => V, save: (form: never, ws: string) => Promise<unknown>, remove: (id: string, ws: string) => Promise<void>): Case {
  const id = path.split('/').at(-1)!
  return {
    seed: { [path]: { id, name: 'Old', color: '#000000', description: null, currency: 'EUR', clientId: null } },
    open: (records) => {
      const draft = formOf(form, records, path, values)
      return {
        first: () => (draft.edit('name', 'Saved first'), save(draft as never, 'w1')),
        later: () => (draft.edit('name', 'Typed after'), remove(id, 'w1')),
        screen: () => expect(hasEdits(recordDrafts(form).draft(id))).toBe(false),
      }
    },
    stored: (records) => expect(records.has(path)).toBe(false),
  }
}

/** The connection list the service answers, with c1's maps as stored. */
function connectionList(records: Records): Integration[] {
  const capabilities = { canLinkIssues: true, canLinkProjects: true, canPushTime: true, canImportProjects: false, canMultipleInstances: false }
  const c1 = records.get('/api/integrations/c1')!
  return [{ id: 'tracker', name: 'Tracker', capabilities, settingsFields: [], instances: [c1 as never] }]
}

/** The maps of c1: PATCH replaces one as a whole; the list reads them. */
const mapRoutes = (records: Records, field: MappingField, path: string) => ({
  'GET /api/integrations': () => ({ status: 200, body: connectionList(records) }),
  [`PATCH /api/integrations/c1/${path}`]: (request: { json: unknown }) => {
    records.get('/api/integrations/c1')![field] = request.json
    return { status: 200, body: {} }
  },
})
const connection = { instanceId: 'c1', name: 'Tracker', enabled: true, settings: {}, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {} }

const cases: Record<string, Case & { routes?: (records: Records) => Record<string, Handler> }> = {
  'goal: set 2 (slow), set 5, remove': {
    seed: { '/api/goals/g1': { id: 'g1', type: 'daily', targetSeconds: 3600, active: true, projectId: null, tagId: null, billable: null } },
    routes: (records) => ({
      // Replaces the goal of the same scope, or adds one.
      'POST /api/goals': (request) => {
        const body = request.json as Fields
        const same = [...records.values()].find((goal) => goal.type === body.type && !goal.projectId && !goal.tagId && !goal.billable)
        const stored = same ? Object.assign(same, body) : { id: 'g2', active: true, projectId: null, tagId: null, billable: null, ...body }
        records.set(`/api/goals/${stored.id}`, stored)
        return { status: 200, body: stored }
      },
    }),
    open: () => {
      const goals = useGoals()
      const daily = { type: 'daily' as const }
      const id = goalDraftId('w1', daily)
      const type = (hours: number) => goalDrafts.edit(id, { hours: 1 }, 'hours', hours)
      const save = () => goals.saveHours(daily, () => ({ hours: 1 }), (hours) => ({ ...daily, targetSeconds: Number(hours) * 3600 }))
      return {
        first: () => (type(2), save()),
        later: () => (type(5), Promise.all([save(), goals.remove(daily)])),
        screen: () => {
          expect(goals.goals.value).toEqual([])
          expect(goalDrafts.values(id, { hours: null }).hours).toBeNull()
        },
      }
    },
    stored: (records) => expect([...records.keys()].filter((path) => path.startsWith('/api/goals/'))).toEqual([]),
  },
  "project map: a save of the mappings page (slow), then the timer's prompt": {
    seed: { '/api/integrations/c1': { ...connection, projectMappings: { website: 'acme' } } },
    routes: (records) => mapRoutes(records, 'projectMappings', 'project-mappings'),
    open: () => {
      const id = mappingDraftId('c1', 'projectMappings')
      return {
        first: () => {
          mappingDrafts.edit(id, {}, 'shop', 'p1')
          return saveMappingDraft('c1', 'projectMappings', () => ({}), (stored, changes) => ({ ...stored?.projectMappings, ...(changes as Record<string, string>) }))
        },
        later: () => changeMapping('c1', 'projectMappings', (stored) => ({ ...stored, blog: 'p2' })),
        screen: () => expect(useIntegrations().getInstance('c1')?.projectMappings).toEqual({ website: 'acme', shop: 'p1', blog: 'p2' }),
      }
    },
    stored: (records) => expect(records.get('/api/integrations/c1')!.projectMappings).toEqual({ website: 'acme', shop: 'p1', blog: 'p2' }),
  },
  'tag map: the activity automation (slow), then again for another tag': {
    seed: { '/api/integrations/c1': { ...connection, tagMappings: { t0: '1' } } },
    routes: (records) => mapRoutes(records, 'tagMappings', 'tag-mappings'),
    open: () => ({
      first: () => changeMapping('c1', 'tagMappings', (stored) => ({ ...stored, t1: '9' })),
      later: () => changeMapping('c1', 'tagMappings', (stored) => ({ ...stored, t2: '10' })),
    }),
    stored: (records) => expect(records.get('/api/integrations/c1')!.tagMappings).toEqual({ t0: '1', t1: '9', t2: '10' }),
  },
  'planned block: a drag (slow), a save of its editor, a delete': {
    seed: { '/api/scheduled-entries/s1': { id: 's1', description: 'Plan', projectId: null, startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T10:00:00.000Z' } },
    open: (records) => {
      const draft = formOf(PLANNED_BLOCK_FORM, records, '/api/scheduled-entries/s1', (entry) => ({
        description: String(entry.description ?? ''),
        projectId: null,
        start: '09:00',
        end: '10:00',
      }))
      const save = () => savePlannedBlock(draft as never, 'w1', (changes) => ({ description: changes.description }))
      return {
        first: () => dragPlannedBlock('s1', { endTime: '2030-03-06T12:00:00.000Z' }, 'w1'),
        later: () => (draft.edit('description', 'Review'), Promise.all([save(), deletePlannedBlock('s1', 'w1')])),
        screen: () => expect(hasEdits(recordDrafts(PLANNED_BLOCK_FORM).draft('s1'))).toBe(false),
      }
    },
    stored: (records) => expect(records.has('/api/scheduled-entries/s1')).toBe(false),
  },
  "project's client: a save of the project's settings (slow), then the client page's choice": {
    seed: { '/api/projects/p1': { id: 'p1', name: 'Site', color: '#000000', description: null, currency: 'EUR', clientId: null } },
    open: (records) => {
      const draft = formOf(PROJECT_FORM, records, '/api/projects/p1', (project) => ({ ...withDescription(project), clientId: (project.clientId ?? null) as string | null }))
      return {
        first: () => (draft.edit('clientId', 'c1'), saveProject(draft as never, 'w1')),
        later: () => setProjectClient('p1', 'c2', 'w1'),
      }
    },
    stored: (records) => expect(records.get('/api/projects/p1')!.clientId).toBe('c2'),
  },
  'project: a save (slow), then a delete': deleteAfterSave('/api/projects/p1', PROJECT_FORM, (project) => ({ ...withDescription(project), clientId: null }), saveProject, deleteProject),
  'client: a save (slow), then a delete': deleteAfterSave('/api/clients/c1', CLIENT_FORM, withDescription, saveClient, deleteClient),
  'tag: a save (slow), then a delete': deleteAfterSave('/api/tags/t1', TAG_FORM, nameAndColor, saveTag, deleteTag),
  "project's rate: a step added (slow), then another on that day": {
    seed: {},
    open: () => {
      const rates = rateChanges('project', 'p1', 'w1', 'own')
      return { first: () => rates.add({ rate: 100, effectiveFrom: '2030-01-01' }), later: () => rates.add({ rate: 200, effectiveFrom: '2030-01-01' }) }
    },
    // Of two steps of one day, the one added last is in force.
    stored: (records) => expect(records.get('/api/projects/p1/rate/n2')?.rate).toBe(200),
  },
  'feature flag: a toggle (slow), then another': {
    seed: { '/api/admin/feature-flags/f1': { id: 'f1', key: 'beta', enabled: false, rolloutPercentage: 100, overrideCount: 0 } },
    open: (records) => {
      const flag = () => records.get('/api/admin/feature-flags/f1') as never
      const shown = flag()
      return { first: () => toggleFlag(shown), later: () => toggleFlag(shown), screen: () => expect(shownFlag(flag()).enabled).toBe(false) }
    },
    stored: (records) => expect(records.get('/api/admin/feature-flags/f1')!.enabled).toBe(false),
  },
  "flag override: a user's override added (slow), then changed": {
    seed: {},
    open: () => ({
      first: () => addFlagOverrideInLine('f1', { userId: 'u1', enabled: true }),
      later: () => addFlagOverrideInLine('f1', { userId: 'u1', enabled: false }),
    }),
    // One override per user: the one added last replaces the other.
    stored: (records) => expect(records.get('/api/admin/feature-flags/f1/overrides/n2')?.enabled).toBe(false),
  },
  "member: a role change (slow), then the member's removal": {
    seed: { '/api/workspaces/w1/members/u1': { userId: 'u1', role: 'member' } },
    open: () => ({ first: () => changeMemberRoleInLine('w1', 'u1', 'admin'), later: () => removeMemberInLine('w1', 'u1') }),
    stored: (records) => expect(records.has('/api/workspaces/w1/members/u1')).toBe(false),
  },
  'workspace: a save of its settings (slow), then its deletion': {
    seed: { '/api/workspaces/w1': { id: 'w1', name: 'Crew', slug: 'crew', description: null, personal: false, role: 'owner' }, '/api/workspaces/me': { id: 'me', name: 'Me', slug: 'me', personal: true, role: 'owner' } },
    open: (records) => {
      const draft = formOf(WORKSPACE_FORM, records, '/api/workspaces/w1', (workspace) => ({ name: String(workspace.name ?? ''), slug: String(workspace.slug ?? ''), description: '' }))
      return {
        first: () => (draft.edit('name', 'Crew 2'), saveWorkspaceSettings(draft as never)),
        later: () => (draft.edit('name', 'Crew 3'), deleteWorkspace('w1')),
        screen: () => expect(hasEdits(recordDrafts(WORKSPACE_FORM).draft('w1'))).toBe(false),
      }
    },
    stored: (records) => expect(records.has('/api/workspaces/w1')).toBe(false),
  },
  'connection: a save of its settings (slow), then disconnect': {
    seed: { '/api/integrations/c1': { ...connection } },
    open: (records) => {
      const draft = formOf<{ name: string }>(CONNECTION_FORM, records, '/api/integrations/c1', (instance) => ({ name: String(instance.name ?? '') }))
      return {
        first: () => (draft.edit('name', 'Renamed'), saveConnection(draft as never, async (changes, put) => void (await put(changes)))),
        later: () => removeConnection('c1'),
      }
    },
    stored: (records) => expect(records.has('/api/integrations/c1')).toBe(false),
  },
}

describe('a write of a stored record', () => {
  let scope: EffectScope | undefined
  afterEach(() => scope?.stop())

  it.each(Object.entries(cases))('%s: the service and the screen end with the last act', async (_, { seed, routes, open, stored }) => {
    useActiveWorkspaceId().value = 'w1'
    const service = recordService(seed, routes)
    const records = service.records
    scope = effectScope()
    const acts = scope.run(() => open(records))!
    await flushPromises()

    const first = acts.first()
    await vi.waitFor(() => expect(service.holding()).toBe(true), patience)
    const later = acts.later()
    await flushPromises()
    service.release()
    // Each act is answered as made: none is refused on a record the other changed or removed first.
    await expect(Promise.all([first, later])).resolves.toBeDefined()
    await flushPromises()
    stored(records)
    acts.screen?.()
  })
})
