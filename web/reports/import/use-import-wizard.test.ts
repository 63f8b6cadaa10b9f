import { beforeEach, describe, expect, it } from 'vitest'
import { nextTick, watch } from 'vue'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { deferred, fakeService, type FakeService, type Handler } from '@/core/testing/fake-service'
import { useState } from '@/core/state'
import type { Workspace } from '@/core/workspace-types'
import { useWorkspaces } from '@/core/workspaces'
import { IMPORT_PART_ROWS, SENDS_PER_PART } from './import-parts'
import { useImportWizard } from './use-import-wizard'

// The message the user reads, written out so that a changed word fails.
const NOT_TEXT_MESSAGE = 'This file is not a CSV or JSON text file (UTF-8). Please select the exported file itself.'

const TOGGL_HEADER = 'Project,Task,Description,Billable,Start date,Start time,End date,End time,Duration,Tags'
const csv = (name: string, ...lines: string[]) => new File([lines.join('\n')], name)
const result = { created: 1, newProjects: [], newTags: [], linksCreated: 0, linksPushed: 0 }

const LISTED: Partial<Workspace>[] = [
  { id: 'w1', name: 'Mine', personal: true, role: 'owner' },
  { id: 'w2', name: 'Team', personal: false, role: 'member' },
]

let service: FakeService
let answerImport: Handler
let failingList: string | null

beforeEach(() => {
  useActiveWorkspaceId().value = 'w1'
  answerImport = () => ({ status: 200, body: result })
  failingList = null
  const list = (path: string, body: unknown) => () => (failingList === path ? { status: 500, body: {} } : { status: 200, body })
  service = fakeService({
    'GET /api/projects': list('/api/projects', [{ id: 'p1', name: 'design' }, { id: 'p2', name: 'Cafe' }]),
    'GET /api/tags': list('/api/tags', [{ id: 't1', name: 'Urgent' }]),
    'GET /api/integrations': {
      status: 200,
      body: [{ id: 'redmine', name: 'Redmine', capabilities: {}, instances: [{ instanceId: 'in_on', enabled: true }, { instanceId: 'in_off', enabled: false }] }],
    },
    'POST /api/time-entries/import': (request) => refusedPart(request.json) ?? answerImport(request),
    'GET /api/workspaces': { status: 200, body: LISTED },
  })
  // Signed in, the switcher has loaded the list: the role in each workspace is known.
  useState<readonly Partial<Workspace>[]>('workspaces', () => []).value = LISTED
})

/**
 * Every import is sent in parts, each naming the import's key and its own number; without them the service
 * could not tell a repeat from a new part and would store it again, so here it is refused outright.
 */
function refusedPart(body: unknown) {
  const { importKey, part } = body as { importKey?: unknown; part?: unknown }
  const keyed = typeof importKey === 'string' && /^[\w-]{1,100}$/.test(importKey) && Number.isSafeInteger(part) && (part as number) >= 1
  return keyed ? null : { status: 400, body: { statusMessage: 'A part without its import key and number' } }
}

async function readWith(file: File) {
  const wizard = useImportWizard()
  wizard.chooseFile(file)
  await wizard.readFile()
  return wizard
}

it('loads the lists, reads the file and proposes a mapping for every name, valid rows or not', async () => {
  const wizard = await readWith(
    csv('toggl.csv', TOGGL_HEADER, 'Design,,Review,Yes,2024-03-01,09:00:00,2024-03-01,10:00:00,01:00:00,urgent', 'Café,,Broken,No,2024-03-01,,,,,later'),
  )
  expect(service.calls().slice(0, 3).sort()).toEqual(['GET /api/integrations', 'GET /api/projects', 'GET /api/tags'])
  expect(wizard.step.value).toBe('mapping')
  expect(wizard.detectedFormat.value).toBe('csv-toggl')
  expect(wizard.projectMappings.value).toEqual([
    { importName: 'Design', action: 'match', matchedId: 'p1', matchedName: 'design' },
    { importName: 'Café', action: 'create' },
  ])
  expect(wizard.tagMappings.value).toEqual([
    { importName: 'urgent', action: 'match', matchedId: 't1', matchedName: 'Urgent' },
    { importName: 'later', action: 'create' },
  ])
  expect(wizard.newProjectCount.value).toBe(1)
  expect(wizard.figures.value).toMatchObject({ validCount: 1, skippedCount: 1, totalSeconds: 3600, billableSeconds: 3600 })
})

it.each([
  ['a header alone', csv('a.csv', TOGGL_HEADER), 'CSV file is empty or has no data rows.'],
  ['only empty tracker rows', csv('a.csv', TOGGL_HEADER, ',,,,,,,,,', ''), 'No entries found in file.'],
  ['an empty JSON list', new File(['[]'], 'a.json'), 'No entries found in file.'],
  ['broken JSON', new File(['[{'], 'a.json'), 'Invalid JSON file.'],
  ['another kind of file', new File(['x'], 'a.xlsx'), 'Unsupported file format. Please use .csv or .json files.'],
  ['an image renamed .csv', new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00])], 'photo.csv'), NOT_TEXT_MESSAGE],
])('stays on the upload step for %s', async (_case, file, message) => {
  const wizard = await readWith(file)
  expect(wizard.step.value).toBe('upload')
  expect(wizard.error.value).toBe(message)
  expect(wizard.parsing.value).toBe(false)
})

it('marks no kind for a file that is not text', async () => {
  const wizard = await readWith(new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x00, 0x00])], 'photo.csv'))
  expect(wizard.detectedFormat.value).toBeNull()
})

it.each(['/api/projects', '/api/tags'])('stays on the upload step, proposing no mapping, when %s cannot be loaded', async (path) => {
  failingList = path
  const wizard = await readWith(csv('toggl.csv', TOGGL_HEADER, 'Design,,Review,Yes,2024-03-01,09:00:00,2024-03-01,10:00:00,01:00:00,urgent'))
  expect(wizard.step.value).toBe('upload')
  expect(wizard.error.value).toBe('Failed to load your projects and tags. Please try again.')
  expect(wizard.projectMappings.value).toEqual([])
  expect(wizard.parsing.value).toBe(false)

  failingList = null
  await wizard.readFile()
  expect(wizard.step.value).toBe('mapping')
  expect(wizard.error.value).toBe('')
  expect(wizard.projectMappings.value).toEqual([{ importName: 'Design', action: 'match', matchedId: 'p1', matchedName: 'design' }])
})

it('reads a tracker file with the chosen date order', async () => {
  const header = 'Project,Description,Billable,Start Date,Start Time,End Date,End Time,Duration (h)'
  const wizard = useImportWizard()
  wizard.chooseFile(csv('c.csv', header, ',x,No,03/04/2024,09:00:00,,,'))
  wizard.dateOrder.value = 'mdy'
  await wizard.readFile()
  expect(wizard.rows.value.entry(0).startTime).toBe('2024-03-04T09:00:00.000Z')
})

it.each([
  ['the file is removed', (wizard: ReturnType<typeof useImportWizard>) => wizard.clearFile()],
  ['another file is chosen', (wizard: ReturnType<typeof useImportWizard>) => wizard.chooseFile(new File(['x'], 'b.csv'))],
  ['the page is opened again', () => undefined],
])('forgets the detected format when %s', async (_case, change) => {
  const wizard = await readWith(new File(['{}'], 'a.json'))
  expect(wizard.detectedFormat.value).toBe('json')
  const after = change(wizard) ?? useImportWizard()
  expect(after.detectedFormat.value).toBeNull()
  expect(after.error.value).toBe('')
})

/** Makes the given workspace of the fake list active, as the switcher does. */
async function activate(id: string) {
  await useWorkspaces().fetchWorkspaces()
  useActiveWorkspaceId().value = id
  await nextTick()
}

const OWN_EXPORT = csv('a.csv', 'project,tags,startTime,duration', 'Design,Urgent;later,2024-03-01T09:00:00Z,60', 'Brand new,,2024-03-02T09:00:00Z,60')

it.each([
  ['w1', 'create'],
  ['w2', 'skip'],
])('proposes for names matching nothing in workspace %s: %s', async (workspace, action) => {
  await activate(workspace)
  const wizard = await readWith(OWN_EXPORT)
  expect(wizard.canCreate.value).toBe(action === 'create')
  expect(wizard.projectMappings.value[1]).toEqual({ importName: 'Brand new', action })
  expect(wizard.tagMappings.value[1]).toEqual({ importName: 'later', action })
})

it('goes back to the upload step when the workspace changes before the import', async () => {
  await activate('w1')
  const wizard = await readWith(OWN_EXPORT)
  wizard.step.value = 'summary'
  useActiveWorkspaceId().value = 'w2'
  await nextTick()
  expect(wizard.step.value).toBe('upload')
  expect([wizard.rows.value.count, wizard.projectMappings.value]).toEqual([0, []])
  expect(wizard.file.value?.name).toBe('a.csv')
})

it('drops a reading overtaken by a workspace switch', async () => {
  await activate('w1')
  const wizard = useImportWizard()
  wizard.chooseFile(OWN_EXPORT)
  const reading = wizard.readFile()
  useActiveWorkspaceId().value = 'w2'
  await reading
  expect(wizard.step.value).toBe('upload')
  expect(wizard.projectMappings.value).toEqual([])
})

it('sends the import to the workspace the mappings were made for', async () => {
  await activate('w1')
  const wizard = await readWith(OWN_EXPORT)
  await wizard.runImport()
  const sent = service.requests.find((r) => r.method === 'POST')!
  expect(sent.headers.get('x-workspace-id')).toBe('w1')
})

it('lists the link instances that no enabled connection has', async () => {
  const link = (instanceId: string) => ({ integrationId: 'redmine', instanceId, externalIssueId: '1', externalIssueKey: '#1' })
  const file = new File([JSON.stringify([{ startTime: '2024-03-01T09:00:00Z', links: [link('in_on'), link('in_off'), link('in_gone')] }])], 'a.json')
  const wizard = await readWith(file)
  expect(wizard.unconfiguredIntegrations.value).toEqual(['in_off', 'in_gone'])
})

it('sends every valid row of the file, not only those of the first preview page', async () => {
  const lines = Array.from({ length: 120 }, (_, i) => (i === 70 ? `Row ${i},soon,60` : `Row ${i},2024-03-01T09:00:00Z,60`))
  const wizard = await readWith(csv('a.csv', 'description,startTime,duration', ...lines))
  // One row's entry made for the preview, the rest not yet.
  wizard.rows.value.entry(1)
  await wizard.runImport()
  const sent = JSON.parse(String(service.requests.find((r) => r.method === 'POST')!.body)) as { entries: Array<{ description: string }> }
  expect(sent.entries.map((e) => e.description)).toEqual(lines.map((_, i) => `Row ${i}`).filter((_, i) => i !== 70))
})

it('sends one import however often it is pressed', async () => {
  const answer = deferred<{ status: number; body?: unknown }>()
  answerImport = () => answer.promise
  const wizard = await readWith(csv('a.csv', 'startTime,endTime', '2024-03-01T09:00:00Z,2024-03-01T10:00:00Z'))
  const first = wizard.runImport()
  const second = wizard.runImport()
  expect(wizard.importState.value).toBe('importing')
  answer.resolve({ status: 200, body: result })
  await Promise.all([first, second])
  await wizard.runImport()
  expect(service.calls().filter((call) => call.startsWith('POST'))).toEqual(['POST /api/time-entries/import'])
  expect(wizard.importState.value).toBe('done')
  expect(wizard.result.value).toEqual(result)
})

it.each([
  [{ status: 400, body: { statusMessage: 'Entry 1: endTime must be after startTime' } }, 'Entry 1: endTime must be after startTime'],
  [{ status: 500, body: {} }, 'Import failed.'],
])('shows a refused import with its reason: %j', async (answer, message) => {
  answerImport = () => answer
  const wizard = await readWith(csv('a.csv', 'startTime,duration', '2024-03-01T09:00:00Z,60'))
  await wizard.runImport()
  expect(wizard.importState.value).toBe('done')
  expect(wizard.result.value).toBeNull()
  expect(wizard.importError.value).toBe(message)

  // Nothing was stored: back to the mappings, and the import can be tried again.
  wizard.backToMapping()
  expect([wizard.step.value, wizard.importState.value, wizard.importError.value]).toEqual(['mapping', 'confirm', ''])
  answerImport = () => ({ status: 200, body: result })
  await wizard.runImport()
  expect(wizard.result.value).toEqual(result)
  wizard.backToMapping()
  expect(wizard.importState.value).toBe('done')
})

describe('an import of more rows than one part', () => {
  // Two full parts and one row; every row names the project "New", which the first part creates.
  const count = 2 * IMPORT_PART_ROWS + 1
  const lines = Array.from({ length: count }, (_, i) => `Row ${i},New,2024-03-01T09:00:00Z,60`)
  const file = () => csv('a.csv', 'description,project,startTime,duration', ...lines)
  type Sent = { entries: unknown[]; projectMappings: Record<string, unknown> }
  const parts = () => service.requests.filter((r) => r.method === 'POST').map((r) => JSON.parse(String(r.body)) as Sent)
  const answerPart = (created: number, first: boolean) => ({
    status: 200,
    body: { created, newProjects: first ? ['New'] : [], newTags: [], linksCreated: 0, linksPushed: 0, ...(first ? { createdProjectIds: { New: 'p9' } } : {}) },
  })

  it('sends it part by part, telling its progress, and creates a name once', async () => {
    let n = 0
    answerImport = () => answerPart(n++ === 2 ? 1 : IMPORT_PART_ROWS, n === 1)
    const wizard = await readWith(file())
    const seen: number[] = []
    watch(wizard.progress, (progress) => seen.push(progress.stored))
    await wizard.runImport()
    expect(parts().map((part) => [part.entries.length, part.projectMappings.New])).toEqual([
      [IMPORT_PART_ROWS, { action: 'create' }],
      [IMPORT_PART_ROWS, { action: 'match', matchedId: 'p9' }],
      [1, { action: 'match', matchedId: 'p9' }],
    ])
    expect(seen).toEqual([0, IMPORT_PART_ROWS, 2 * IMPORT_PART_ROWS, count])
    expect(wizard.result.value).toEqual({ created: count, newProjects: ['New'], newTags: [], linksCreated: 0, linksPushed: 0 })
    expect(wizard.importError.value).toBe('')
  })

  it('keeps what the parts before a refused one stored, says so, and is not sent again', async () => {
    let n = 0
    answerImport = () => (n++ === 0 ? answerPart(IMPORT_PART_ROWS, true) : { status: 503, body: { statusMessage: 'Service unavailable' } })
    const wizard = await readWith(file())
    await wizard.runImport()
    expect(parts()).toHaveLength(2)
    expect(wizard.result.value).toMatchObject({ created: IMPORT_PART_ROWS, newProjects: ['New'] })
    expect(wizard.importError.value).toBe(`Service unavailable The first ${IMPORT_PART_ROWS} of ${count} entries were imported.`)
    expect([wizard.canResume.value, wizard.canChangeMappings.value]).toEqual([true, false])
    wizard.backToMapping()
    await wizard.runImport()
    expect(parts()).toHaveLength(2)
  })

  /**
   * A service that stores each part of an import once, by its key and number, and answers a repeat as
   * the first time; each send meets its fate in turn: answered, refused with a 500, or stored with its
   * answer lost.
   */
  function partService(fates: ReadonlyArray<'answer' | 'refuse' | 'lose'>) {
    const answers = new Map<string, { status: number; body: unknown }>()
    const storedRows: string[] = []
    let sends = 0
    answerImport = ({ json }) => {
      const body = json as { importKey: string; part: number; entries: Array<{ description: string }> }
      const fate = fates[sends++] ?? 'answer'
      if (fate === 'refuse') return { status: 500, body: {} }
      const id = `${body.importKey}/${body.part}`
      if (!answers.has(id)) {
        storedRows.push(...body.entries.map((entry) => entry.description))
        answers.set(id, answerPart(body.entries.length, answers.size === 0))
      }
      return fate === 'lose' ? 'network' : answers.get(id)!
    }
    return { storedRows }
  }
  const partsSent = () => service.requests.filter((r) => r.method === 'POST').map((r) => (JSON.parse(String(r.body)) as { part: number }).part)
  const lostEverySend = Array<'lose'>(SENDS_PER_PART).fill('lose')

  it.each([
    ['the second part’s answer lost', ['answer', 'lose'], [1, 2, 2, 3], null],
    ['the last part’s answer lost', ['answer', 'answer', 'lose'], [1, 2, 3, 3], null],
    ['the second part refused', ['answer', 'refuse'], [1, 2], [2, 3]],
    ['every answer to the second part lost', ['answer', ...lostEverySend], [1, 2, 2, 2], [2, 3]],
    ['every answer to the first part lost', lostEverySend, [1, 1, 1], [1, 2, 3]],
  ] as const)('with %s, ends with every valid row stored once, as the page says', async (_case, fates, firstRun, resumed) => {
    const stored = partService(fates)
    const wizard = await readWith(file())
    const shown: number[] = []
    watch(wizard.progress, (progress) => shown.push(progress.stored))
    await wizard.runImport()
    expect(partsSent()).toEqual(firstRun)
    expect(wizard.canResume.value).toBe(resumed !== null)
    if (resumed) {
      // The service may hold a part whose answer was lost: the mappings can no longer be changed.
      expect(wizard.canChangeMappings.value).toBe(false)
      expect(wizard.importError.value).not.toBe('')
      await wizard.resumeImport()
      expect(partsSent()).toEqual([...firstRun, ...resumed])
    }
    expect([...stored.storedRows].sort()).toEqual(lines.map((line) => line.split(',')[0]).sort())
    expect(wizard.result.value).toMatchObject({ created: count, newProjects: ['New'] })
    expect([wizard.importError.value, wizard.canResume.value]).toEqual(['', false])
    expect(shown.every((count) => count <= stored.storedRows.length)).toBe(true)
    const keys = service.requests.filter((r) => r.method === 'POST').map((r) => (JSON.parse(String(r.body)) as { importKey: string }).importKey)
    expect(new Set(keys).size).toBe(1)
  })
})
