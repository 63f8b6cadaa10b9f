import { vi } from 'vitest'
import { entryDrafts, entryFields } from '../core/entry-drafts'
import { entryAt } from '../core/testing/entries'
import { describePageWrites } from '../core/testing/page-writes'
import { useEntryActions } from './use-entry-actions'
import { useTimeEntries } from './use-time-entries'

vi.mock('../core/ui/toast', () => ({ showToast: vi.fn() }))

const first = entryAt(new Date(2030, 0, 7, 9), 30, { id: 'e1', workspaceId: 'shown' })
const second = entryAt(new Date(2030, 0, 7, 11), 30, { id: 'e2', workspaceId: 'shown' })

type Actions = ReturnType<typeof useEntryActions>

const edit = (entry: typeof first) => entryDrafts.edit(entry.id, entryFields(entry), 'description', 'Changed')

/** The home page's list and its actions, as HomePage puts them together. */
function fromHomeList(write: (actions: Actions) => Promise<unknown>) {
  return () => {
    const actions = useEntryActions(useTimeEntries(() => ({ limit: 50 })))
    return () => write(actions)
  }
}

describePageWrites(
  'a write from the home list',
  (request) => ({ status: 200, body: request.method === 'GET' ? { entries: [first, second], total: 2, dailyTotals: [] } : first }),
  [
    ['saving an entry', fromHomeList((actions) => (edit(first), actions.save(first)))],
    ['saving a group', fromHomeList((actions) => (edit(first), edit(second), actions.saveGroup([first, second])))],
    ['duplicating an entry', fromHomeList((actions) => actions.duplicate(first))],
    [
      'deleting entries',
      fromHomeList((actions) => {
        actions.askDelete(['e1', 'e2'])
        return actions.confirmDelete()
      }),
    ],
  ],
)
