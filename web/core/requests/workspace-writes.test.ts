import { useAuth } from '../auth'
import { linkEntry } from '../lines/entry-links'
import { describeAccountWrites, describeWorkspaceWrites, type WorkspaceWrite } from '../testing/workspace-writes'
import { submitBugReport } from './bug-reports'
import { connectionWrites, useIntegrations } from '../integrations'
import { clientWrites, useClients } from './clients'
import { addFlagOverride, removeFlagOverride, updateFeatureFlag } from './feature-flags'
import { deleteGoal, saveGoal } from './goals'
import { acceptInvitation, cancelInvitation, declineInvitation, sendInvitation } from './invitations'
import { changeMemberRole, removeMember } from './members'
import { requestPasswordReset, resetPassword } from './password-reset'
import { projectWrites, useProjects } from './projects'
import { rateWrites } from './rates'
import { exportReportPdf } from './reports'
import { createScheduledEntry, deleteScheduledEntry, updateScheduledEntry } from './scheduled-entries'
import { tagWrites, useTags } from './tags'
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
import { addWorkspaceRate, createWorkspace, deleteWorkspace, deleteWorkspaceRate, updateWorkspace } from './workspaces'

const rates = rateWrites((id) => `/api/projects/${id}`)
const target = { id: 'i1', key: 'K-1', title: 'Issue', url: 'https://issues.test/K-1' }
const rate = { rate: 1, effectiveFrom: '2030-01-01' }
const block = { description: 'Plan', projectId: null, startTime: '2030-01-01T09:00:00Z', endTime: '2030-01-01T10:00:00Z' }
const client = { name: 'c', color: '#000000', description: null, currency: 'EUR' }

// Every write of the request modules that changes a workspace's data, given the workspace of that data.
const writes: [string, WorkspaceWrite][] = [
  ['create a time entry', (ws) => createTimeEntry(ws, { projectId: null, description: 'x', startTime: '2030-01-01T09:00:00Z', endTime: null, tagIds: [] })],
  ['update a time entry', (ws) => updateTimeEntry(ws, 'e1', { description: 'x' })],
  ['delete a time entry', (ws) => deleteTimeEntry(ws, 'e1')],
  ['discard the running entry', (ws) => deleteTimeEntry(ws, 'e1', { running: true })],
  ['start a timer', (ws) => startTimer(ws, { description: 'x' })],
  ['stop the timer', (ws) => stopTimer(ws, 'e1')],
  ['import entries', (ws) => importTimeEntries(ws, { entries: [] })],
  ['link an entry', (ws) => linkTimeEntry(ws, 'e1', 'c1', { linkType: 'issue' })],
  ['link an entry to an issue', (ws) => linkEntry({ id: 'e1', workspaceId: ws }, 'c1', { target, linkType: 'issue', activityId: null })],
  ['unlink an entry', (ws) => unlinkTimeEntry(ws, 'e1', 'c1')],
  ['retry a link push', (ws) => retryLinkPush(ws, 'e1', 'c1')],
  ['create a project', (ws) => useProjects().create({ name: 'p' }, ws)],
  ['update a project', (ws) => projectWrites().update('p1', { name: 'p' }, ws)],
  ['remove a project', (ws) => projectWrites().remove('p1', ws)],
  ['create a tag', (ws) => useTags().create({ name: 't', color: '#000000' }, ws)],
  ['update a tag', (ws) => tagWrites().update('t1', { name: 't', color: '#000000' }, ws)],
  ['remove a tag', (ws) => tagWrites().remove('t1', ws)],
  ['create a client', (ws) => useClients().create(client, ws)],
  ['update a client', (ws) => clientWrites().update('c1', client, ws)],
  ['remove a client', (ws) => clientWrites().remove('c1', ws)],
  ['add an own rate', (ws) => rates.addOwn('p1', rate, ws)],
  ['delete an own rate', (ws) => rates.deleteOwn('p1', 'r1', ws)],
  ['add a tag rate', (ws) => rates.addTag('p1', { ...rate, tagId: 't1' }, ws)],
  ['delete a tag rate', (ws) => rates.deleteTag('p1', 'r1', ws)],
  ["add a client's own rate", (ws) => clientWrites().rates.addOwn('c1', rate, ws)],
  ["add a client's tag rate", (ws) => clientWrites().rates.addTag('c1', { ...rate, tagId: 't1' }, ws)],
  ['update a workspace', (ws) => updateWorkspace(ws, { currency: 'EUR' })],
  ['delete a workspace', (ws) => deleteWorkspace(ws)],
  ["add a step of a workspace's rate", (ws) => addWorkspaceRate(ws, rate)],
  ["delete a step of a workspace's rate", (ws) => deleteWorkspaceRate(ws, 'r1')],
  ["change a member's role", (ws) => changeMemberRole(ws, 'u1', 'admin')],
  ['remove a member', (ws) => removeMember(ws, 'u1')],
  ['send an invitation', (ws) => sendInvitation(ws, { email: 'a@b.test', role: 'member' })],
  ['cancel an invitation', (ws) => cancelInvitation(ws, 'i1')],
  ['save a goal', (ws) => saveGoal(ws, { type: 'daily', targetSeconds: 3600 })],
  ['delete a goal', (ws) => deleteGoal(ws, 'g1')],
  ['plan a block', (ws) => createScheduledEntry(ws, block)],
  ['change a block', (ws) => updateScheduledEntry(ws, 's1', block)],
  ['remove a block', (ws) => deleteScheduledEntry(ws, 's1')],
  ['render the report to PDF', (ws) => exportReportPdf(ws, { entryIds: ['e1'], from: '2030-01-01T00:00:00Z', to: '2030-01-02T00:00:00Z' })],
]

describeWorkspaceWrites('a write of the core request modules', writes)

describeAccountWrites('a write of the account', [
  ['create a workspace', () => createWorkspace({ name: 'w', slug: 'w' })],
  ['accept an invitation', () => acceptInvitation('token')],
  ['decline an invitation', () => declineInvitation('token')],
  ['switch a feature flag', () => updateFeatureFlag('f1', { enabled: true })],
  ['add a flag override', () => addFlagOverride('f1', { userId: 'u1', enabled: true })],
  ['remove a flag override', () => removeFlagOverride('f1', 'o1')],
  ['submit a bug report', () => submitBugReport({ description: 'd', pageUrl: 'https://x.test/', claritySessionUrl: null })],
  ['ask for a password reset', () => requestPasswordReset({ email: 'a@b.test' })],
  ['reset the password', () => resetPassword({ token: 't', password: 'secret-password' })],
  ['change the profile', () => useAuth().updateProfile({ name: 'n', email: 'a@b.test' })],
  ['change the password', () => useAuth().changePassword('old-password', 'new-password')],
  ['connect an integration', () => useIntegrations().create({ adapter: 'x' })],
  ['save an integration', () => connectionWrites().save('c1', {})],
  ['test an integration', () => useIntegrations().testConnection('c1', {})],
  ['remove an integration', () => connectionWrites().remove('c1')],
  ["save an integration's tag mappings", () => connectionWrites().saveMapping('c1', 'tagMappings', {})],
])
