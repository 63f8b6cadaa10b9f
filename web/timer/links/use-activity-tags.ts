// The automatic tag: per connection, the tag mapped to the chosen outside activity rides in the host's
// tag list; an activity without a mapped tag asks to map one (or, for a role that may add tags, create it).
// The tags offered, matched and created are those of the host entry's workspace.
import { computed, reactive, readonly, ref } from 'vue'
import { useIntegrations } from '../../core/integrations'
import { changeMapping } from '../../core/lines/mappings'
import { useTags } from '../../core/requests/tags'
import { useProjectTagOptions } from '../use-project-tag-options'
import { useRoleGates } from '../../core/role-gates'
import { showToast } from '../../core/ui/toast'
import type { Id } from '../../core/time-entry-types'
import { failureText } from './failure-text'
import { applyAutomaticTag, tagForActivity } from './link-values'
import { activeWorkspaceForWrite } from '../../core/workspace-scope'

// A tag made from an activity's name gets the neutral colour; the user can recolour it later.
const NEW_TAG_COLOR = '#64748b'

export interface ActivityPrompt {
  instanceId: string
  activityId: number
  activityName: string
}

export interface ActivityTagHost {
  tagIds(): Id[]
  setTagIds(ids: Id[]): void
  /** Saves the host after a mapping changed its tags. */
  afterMapping(): void | Promise<void>
  /** The host entry's workspace; undefined or null for the active one (a timer yet to start). */
  workspaceId?(): Id | null | undefined
}

export function useActivityTags(host: ActivityTagHost) {
  const { getInstance } = useIntegrations()
  const { create } = useTags()
  const workspaceOf = () => host.workspaceId?.()
  const { tags, tagOptions: choices } = useProjectTagOptions(workspaceOf)
  const gates = useRoleGates()
  /** Whether "Create" is offered: the service refuses a new tag to a member or a viewer. */
  const canCreate = computed(() => gates.value.editCatalogue)
  const autoTags = reactive(new Map<string, Id>())
  const prompt = ref<ActivityPrompt | null>(null)
  const mapping = ref(false)

  /**
   * Follows an activity change of a connection; `fromUser` is set when the user chose it, which may
   * open (or close) the prompt. Answers whether the tag list changed.
   */
  function apply(instanceId: string, activityId: number | null, options: { fromUser?: boolean; activityName?: string } = {}): boolean {
    const mappings = getInstance(instanceId)?.tagMappings ?? {}
    const activityTag = tagForActivity(mappings, activityId, tags.value.map((t) => t.id))
    const before = host.tagIds()
    const change = applyAutomaticTag(before, autoTags.get(instanceId) ?? null, activityId, activityTag)
    if (change.autoTag === null) autoTags.delete(instanceId)
    else autoTags.set(instanceId, change.autoTag)
    const changed = change.tagIds.length !== before.length || change.tagIds.some((id, i) => id !== before[i])
    if (changed) host.setTagIds(change.tagIds)
    if (options.fromUser) {
      if (activityId === null) {
        if (prompt.value?.instanceId === instanceId) prompt.value = null
      } else if (change.unmapped && options.activityName !== undefined) {
        prompt.value = { instanceId, activityId, activityName: options.activityName }
      } else if (prompt.value?.instanceId === instanceId) {
        prompt.value = null
      }
    }
    return changed
  }

  /** Maps the prompt's activity to a tag, which becomes the connection's automatic tag. */
  async function mapToTag(tagId: Id): Promise<void> {
    const open = prompt.value
    if (!open || mapping.value) return
    mapping.value = true
    try {
      await saveMapping(open, tagId)
    } catch (error) {
      showToast({ title: 'Failed to map tag', description: failureText(error), color: 'error' })
    } finally {
      mapping.value = false
    }
  }

  async function saveMapping(open: ActivityPrompt, tagId: Id): Promise<void> {
    // Over the map as stored when the write leaves: another device's mappings stay.
    await changeMapping(open.instanceId, 'tagMappings', (stored) => ({ ...stored, [tagId]: String(open.activityId) }))
    const change = applyAutomaticTag(host.tagIds(), autoTags.get(open.instanceId) ?? null, open.activityId, tagId)
    autoTags.set(open.instanceId, tagId)
    host.setTagIds(change.tagIds)
    prompt.value = null
    await host.afterMapping()
  }

  /** Creates a tag named after the prompt's activity and maps it. */
  async function createTag(): Promise<void> {
    const open = prompt.value
    if (!open || mapping.value || !canCreate.value) return
    mapping.value = true
    try {
      const tag = await create({ name: open.activityName, color: NEW_TAG_COLOR }, workspaceOf() ?? activeWorkspaceForWrite())
      await saveMapping(open, tag.id)
    } catch (error) {
      showToast({ title: 'Failed to map tag', description: failureText(error), color: 'error' })
    } finally {
      mapping.value = false
    }
  }

  function dismiss(): void {
    prompt.value = null
  }

  function forget(): void {
    autoTags.clear()
    prompt.value = null
  }

  return { prompt: readonly(prompt), mapping: readonly(mapping), canCreate, choices, apply, mapToTag, createTag, dismiss, forget }
}
