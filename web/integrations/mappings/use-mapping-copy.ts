// The working copy of one mapping of the frame's connection, saved by autosave. The service replaces the
// mapping as a whole, so the copy is the mapping as last stored with the user's own changes on top, entry by
// entry: a change made elsewhere to another entry (another device, a reload) is kept, not overwritten by an
// older copy, and a save reads the mapping again first.
import { computed, shallowRef, watch } from 'vue'
import type { IntegrationConnection } from '@/core/integration-types'
import { showToast } from '@/core/ui/toast'
import { editedValues, marksAfterSave, nextEditNumber, type EditMarks } from '@/core/edit-draft'
import { onWorkspaceSwitch } from '@/core/workspace-scope'
import { useAutosave, type SaveMode } from '../autosave/use-autosave'
import { failureText } from '../failure-text'
import { injectConnectionFrame } from '../frame-context'
import { changedEntries, type Entries, type MappingEntries } from './mapping-entries'

type MappingField = 'tagMappings' | 'projectMappings' | 'activityMappings' | 'customFieldMappings'

export interface MappingCopyOptions<Working, Body> {
  /** The screen's title, to name it when a change could not be saved. */
  title: string
  field: MappingField
  /** The working copy built from the cached connection (none before it is known). */
  read: (connection: IntegrationConnection | undefined) => Working
  /** The copy as entries the user changes one at a time. */
  entries: MappingEntries<Working>
  /** The whole map sent for the working copy. */
  body: (working: Working, connection: IntegrationConnection | undefined) => Body
  save: (instanceId: string, body: Body, mode: SaveMode) => Promise<unknown>
  delay?: number
}

export function useMappingCopy<Working, Body>({ title, field, read, entries, body, save, delay }: MappingCopyOptions<Working, Body>) {
  const { instanceId, instance, fetchIntegrations } = injectConnectionFrame()
  const stored = shallowRef<Working>(read(instance.value))
  const typed = shallowRef<Entries>({})
  const marks = shallowRef<EditMarks<Entries>>({})
  const working = computed(() => entries.join({ ...entries.split(stored.value), ...editedValues(typed.value, marks.value) }))

  // Said once the screen can no longer show it: after leaving it, or when a switch drops the change.
  const sayLost = (failure: unknown) =>
    showToast({ title: `${title} not saved`, description: `Your last change was lost: ${failureText(failure)}`, color: 'error' })

  const autosave = useAutosave(
    async (mode) => {
      // Read again first, unless the page is going away and cannot wait.
      if (!mode.keepalive) await fetchIntegrations()
      const sent = { ...marks.value }
      await save(instanceId, body(working.value, instance.value), mode)
      marks.value = marksAfterSave(marks.value, sent)
    },
    { delay, onLost: sayLost },
  )

  // The copy follows the cached connection whenever it is replaced; the user's changes stay on top.
  watch(
    () => instance.value?.[field],
    () => (stored.value = read(instance.value)),
  )

  // A change pending at a switch is saved first, as it was made (a workspace's default stays with the
  // workspace it was chosen for); a failure there is said, not kept. Then the copy is read again from a
  // connection list fetched after that save, for the new workspace.
  onWorkspaceSwitch(async () => {
    await autosave.flush()
    const failure = autosave.abandon()
    if (failure !== undefined) sayLost(failure)
    marks.value = {}
    typed.value = {}
    await fetchIntegrations()
    stored.value = read(instance.value)
  })

  function change(next: Working): void {
    const changed = changedEntries(entries.split(working.value), entries.split(next))
    if (Object.keys(changed).length === 0) return
    const number = nextEditNumber()
    typed.value = { ...typed.value, ...changed }
    marks.value = { ...marks.value, ...Object.fromEntries(Object.keys(changed).map((key) => [key, number])) }
    autosave.trigger()
  }

  return { working, change, status: autosave.status, retry: autosave.retry }
}
