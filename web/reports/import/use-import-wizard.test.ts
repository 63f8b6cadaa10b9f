import { beforeEach, expect, it } from 'vitest'
import { deferred, fakeService, type FakeService } from '@/core/testing/fake-service'
import { useImportWizard } from './use-import-wizard'

const TOGGL_HEADER = 'Project,Task,Description,Billable,Start date,Start time,End date,End time,Duration,Tags'
const csv = (name: string, ...lines: string[]) => new File([lines.join('\n')], name)
const result = { created: 1, newProjects: [], newTags: [], linksCreated: 0, linksPushed: 0 }

let service: FakeService
let answerImport: () => { status: number; body?: unknown } | Promise<{ status: number; body?: unknown }>
let failingList: string | null

beforeEach(() => {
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
    'POST /api/time-entries/import': () => answerImport(),
  })
})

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
])('stays on the upload step for %s', async (_case, file, message) => {
  const wizard = await readWith(file)
  expect(wizard.step.value).toBe('upload')
  expect(wizard.error.value).toBe(message)
  expect(wizard.parsing.value).toBe(false)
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
  expect(wizard.entries.value[0]!.startTime).toBe('2024-03-04T09:00:00.000Z')
})

it('forgets the detected format with the file', async () => {
  const wizard = await readWith(new File(['{}'], 'a.json'))
  expect(wizard.detectedFormat.value).toBe('json')
  wizard.clearFile()
  expect(wizard.detectedFormat.value).toBeNull()
  expect(wizard.error.value).toBe('')
})

it('lists the link instances that no enabled connection has', async () => {
  const link = (instanceId: string) => ({ integrationId: 'redmine', instanceId, externalIssueId: '1', externalIssueKey: '#1' })
  const file = new File([JSON.stringify([{ startTime: '2024-03-01T09:00:00Z', links: [link('in_on'), link('in_off'), link('in_gone')] }])], 'a.json')
  const wizard = await readWith(file)
  expect(wizard.unconfiguredIntegrations.value).toEqual(['in_off', 'in_gone'])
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
  const wizard = await readWith(csv('a.csv', 'startTime', '2024-03-01T09:00:00Z'))
  await wizard.runImport()
  expect(wizard.importState.value).toBe('done')
  expect(wizard.result.value).toBeNull()
  expect(wizard.importError.value).toBe(message)
})
