import { describeWorkspaceWrites } from '@/core/testing/workspace-writes'
import { useScheduledEntries } from './use-scheduled-entries'

const block = { description: 'Plan', projectId: null, startTime: '2030-01-01T09:00:00Z', endTime: '2030-01-01T10:00:00Z' }

describeWorkspaceWrites('a write of planned entries', [
  ['plan a block', (ws) => useScheduledEntries(() => ws).create(block)],
  ['change a block', (ws) => useScheduledEntries(() => ws).update('s1', block)],
  ['remove a block', (ws) => useScheduledEntries(() => ws).remove('s1')],
])
