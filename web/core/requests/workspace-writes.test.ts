import { useIntegrations } from '../integrations'
import { useProjects } from './projects'
import { rateRequests } from './rates'
import { useTags } from './tags'
import { describeWorkspaceWrites, type WorkspaceWrite } from '../testing/workspace-writes'
import {
  createTimeEntry,
  deleteTimeEntry,
  importTimeEntries,
  linkTimeEntry,
  retryLinkPush,
  startTimer,
  stopTimer,
  unlinkTimeEntry,
  updateTimeEntry,
} from './time-entries'

const rates = rateRequests((id) => `/api/projects/${id}`)
const target = { id: 'i1', key: 'K-1', title: 'Issue', url: 'https://issues.test/K-1' }

// Every write of the request modules, given the workspace of its data.
const writes: [string, WorkspaceWrite][] = [
  ['create a time entry', (ws) => createTimeEntry(ws, { projectId: null, description: 'x', startTime: '2030-01-01T09:00:00Z', endTime: null, tagIds: [] })],
  ['update a time entry', (ws) => updateTimeEntry(ws, 'e1', { description: 'x' })],
  ['delete a time entry', (ws) => deleteTimeEntry(ws, 'e1')],
  ['discard the running entry', (ws) => deleteTimeEntry(ws, 'e1', { running: true })],
  ['start a timer', (ws) => startTimer(ws, { description: 'x' })],
  ['stop the timer', (ws) => stopTimer(ws, 'e1')],
  ['import entries', (ws) => importTimeEntries(ws, { entries: [] })],
  ['link an entry', (ws) => linkTimeEntry(ws, 'e1', 'c1', { linkType: 'issue' })],
  ['link an entry to an issue', (ws) => useIntegrations().linkIssue(ws, 'e1', 'c1', target)],
  ['unlink an entry', (ws) => unlinkTimeEntry(ws, 'e1', 'c1')],
  ['retry a link push', (ws) => retryLinkPush(ws, 'e1', 'c1')],
  ['create a project', (ws) => useProjects().create({ name: 'p' }, ws)],
  ['update a project', (ws) => useProjects().update('p1', { name: 'p' }, ws)],
  ['remove a project', (ws) => useProjects().remove('p1', ws)],
  ['create a tag', (ws) => useTags().create({ name: 't', color: '#000000' }, ws)],
  ['update a tag', (ws) => useTags().update('t1', { name: 't', color: '#000000' }, ws)],
  ['remove a tag', (ws) => useTags().remove('t1', ws)],
  ['add an own rate', (ws) => rates.addOwn('p1', { rate: 1, effectiveFrom: '2030-01-01' }, ws)],
  ['delete an own rate', (ws) => rates.deleteOwn('p1', 'r1', ws)],
  ['add a tag rate', (ws) => rates.addTag('p1', { rate: 1, effectiveFrom: '2030-01-01', tagId: 't1' }, ws)],
  ['delete a tag rate', (ws) => rates.deleteTag('p1', 'r1', ws)],
]

describeWorkspaceWrites('a write of the core request modules', writes)
