// The working copy of one mapping of the frame's connection, saved by autosave. The service replaces the
// mapping as a whole, so the copy is the mapping as last stored with the user's own changes on top, entry by
// entry: a change made elsewhere to another entry (another device, a reload) is kept, not overwritten by an
// older copy. Each save goes through the mapping's line, which reads the mapping again first.
import { computed, shallowRef, watch } from 'vue'
import type { IntegrationConnection } from '@/core/integration-types'
import { draftChanges } from '@/core/edit-draft'
import type { MappingField, MappingMaps } from '@/core/integrations'
import { mappingDraftId, mappingDrafts, saveMappingDraft, sendMappingOnLeaving } from '@/core/lines/mappings'
import { showToast } from '@/core/ui/toast'
import { onWorkspaceSwitch } from '@/core/workspace-scope'
import { useAutosave, type SaveMode } from '../autosave/use-autosave'
import { failureText } from '../failure-text'
import { injectConnectionFrame } from '../frame-context'
import { changedEntries, type Entries, type MappingEntries } from './mapping-entries'

export interface MappingCopyOptions<Working, F extends MappingField> {
  /** The screen's title, to name it when a change could not be saved. */
  title: string
  field: F
  /** The working copy built from the cached connection (none before it is known). */
  read: (connection: IntegrationConnection | undefined) => Working
  /** The copy as entries the user changes one at a time. */
  entries: MappingEntries<Working>
  /** The whole map sent for the working copy. */
  body: (working: Working, connection: IntegrationConnection | undefined) => MappingMaps[F]
  delay?: number
}

export function useMappingCopy<Working, F extends MappingField>({ title, field, read, entries, body, delay }: MappingCopyOptions<Working, F>) {
  const { instanceId, instance, fetchIntegrations } = injectConnectionFrame()
  const draftId = mappingDraftId(instanceId, field)
  const stored = shallowRef<Working>(read(instance.value))
  const storedEntries = () => entries.split(stored.value)
  const working = computed(() => entries.join(mappingDrafts.values(draftId, storedEntries())))

  // Said once the screen can no longer show it: after leaving it, or when a switch drops the change.
  const sayLost = (failure: unknown) => {
    mappingDrafts.drop(draftId)
    showToast({ title: `${title} not saved`, description: `Your last change was lost: ${failureText(failure)}`, color: 'error' })
  }

  /** The whole map: the user's entries on top of the mapping as `connection` holds it. */
  const bodyOver = (connection: IntegrationConnection | undefined, changes: Entries) =>
    body(entries.join({ ...entries.split(read(connection)), ...changes }), connection)

  const autosave = useAutosave(
    async (mode: SaveMode) => {
      // The page is going away and cannot wait for the line: what the user changed goes at once.
      if (mode.keepalive) return sendMappingOnLeaving(instanceId, field, bodyOver(instance.value, draftChanges(mappingDrafts.draft(draftId), storedEntries())))
      // Through the map's line, over the connection read again first.
      return saveMappingDraft(instanceId, field, storedEntries, bodyOver, entries.unfinished)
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
    mappingDrafts.drop(draftId)
    await fetchIntegrations()
    stored.value = read(instance.value)
  })

  function change(next: Working): void {
    const changed = changedEntries(entries.split(working.value), entries.split(next))
    if (Object.keys(changed).length === 0) return
    for (const [key, value] of Object.entries(changed)) mappingDrafts.edit(draftId, storedEntries(), key, value)
    autosave.trigger()
  }

  return { working, change, status: autosave.status, retry: autosave.retry }
}
