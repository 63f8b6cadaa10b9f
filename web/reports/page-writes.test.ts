import { entryDrafts, entryFields } from '../core/entry-drafts'
import { entryAt } from '../core/testing/entries'
import { describePageWrites } from '../core/testing/page-writes'
import { useEntryActions } from '../timer/use-entry-actions'
import { useDetailedReport } from './use-detailed-report'

type Actions = ReturnType<typeof useEntryActions>

const entry = entryAt(new Date(2030, 0, 8, 9), 30, { id: 'e1', workspaceId: 'shown' })

/** The report of one week with its editable entry list. */
function fromReport(write: (actions: Actions) => Promise<unknown>) {
  return () => {
    const actions = useEntryActions(useDetailedReport(() => ({ dateFrom: '2030-01-07', dateTo: '2030-01-13' })).writes)
    return () => write(actions)
  }
}

describePageWrites('a write from the report', () => ({ status: 200, body: {} }), [
  [
    'saving an entry',
    fromReport((actions) => {
      entryDrafts.edit(entry.id, entryFields(entry), 'description', 'Changed')
      return actions.save(entry)
    }),
  ],
  [
    'deleting an entry',
    fromReport((actions) => {
      actions.askDelete([entry.id])
      return actions.confirmDelete()
    }),
  ],
])
