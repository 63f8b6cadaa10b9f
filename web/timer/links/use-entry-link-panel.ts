// The link panel of an entry row: per connection a picker and an activity, acting on the row's entry
// (or on every entry of a merged row at once) through `useEntryLinks`, each change followed by a save of the row.
import { computed, reactive, watch, type Ref } from 'vue'
import { useIntegrations } from '../../core/integrations'
import type { LinkType } from '../../core/integration-types'
import type { TimeEntryLink } from '../../core/entry-link'
import type { Id, TimeEntry } from '../../core/time-entry-types'
import { activityForTags, activityNumber, currentLinkOf, targetOf, type PickedItem } from './link-values'
import { useActivityLists } from './use-activity-lists'
import { useActivityTags } from './use-activity-tags'
import { useEntryLinks } from './use-entry-links'
import { useUnmappedProjectPrompt } from './use-unmapped-project-prompt'

/** The row the panel belongs to: its current field values, and how to change and save them. */
export interface LinkPanelHost {
  projectId(): Id | null
  tagIds(): Id[]
  setProjectId(id: Id | null): void
  setTagIds(ids: Id[]): void
  save(): void
}

export function useEntryLinkPanel(entry: Ref<TimeEntry>, entryIds: Ref<Id[]>, merged: boolean, host: LinkPanelHost) {
  const { enabledWithIssueSearch, getInstance, defaultActivityFor, fetchActivities } = useIntegrations()
  const links = useEntryLinks({ entries: () => entryIds.value.map((id) => ({ id, workspaceId: entry.value.workspaceId })), save: host.save })
  const linkModes = reactive(new Map<string, LinkType>())
  const activityIds = reactive(new Map<string, number>())
  const { activityLists, loadActivities, activityName } = useActivityLists(fetchActivities)

  const workspaceOf = () => entry.value.workspaceId
  const activityTags = useActivityTags({ tagIds: host.tagIds, setTagIds: host.setTagIds, afterMapping: host.save, workspaceId: workspaceOf })
  const projectId = computed<Id | null>({ get: host.projectId, set: host.setProjectId })
  const projectPrompt = useUnmappedProjectPrompt(projectId, host.save, workspaceOf)

  const linkOf = (instanceId: string): TimeEntryLink | undefined => entry.value.links?.find((l) => l.instanceId === instanceId)
  const canPush = (instanceId: string) =>
    enabledWithIssueSearch.value.some((c) => c.instanceId === instanceId && c.capabilities.canPushTime)

  function loadAll(): void {
    for (const c of enabledWithIssueSearch.value) if (c.capabilities.canPushTime) loadActivities(c.instanceId)
  }

  // The linked connections' activities follow the entry's links as they change and as connections arrive.
  watch(
    [() => entry.value.links, enabledWithIssueSearch],
    () => {
      for (const link of entry.value.links ?? []) {
        if (!link.instanceId || !canPush(link.instanceId)) continue
        loadActivities(link.instanceId)
        const activityId = activityNumber(link.activityId)
        if (activityId !== null) activityIds.set(link.instanceId, activityId)
      }
    },
    { immediate: true },
  )

  const rows = computed(() =>
    enabledWithIssueSearch.value.map((c) => {
      const link = linkOf(c.instanceId)
      const modeKnown = linkModes.has(c.instanceId) || link !== undefined
      return {
        connection: c,
        name: c.instanceName || c.adapterName,
        currentLink: currentLinkOf(link),
        linkMode: linkModes.get(c.instanceId) ?? link?.linkType ?? 'issue',
        activityId: activityIds.get(c.instanceId) ?? null,
        activities: activityLists.get(c.instanceId) ?? [],
        externalProjectId: modeKnown || merged ? null : projectPrompt.externalProjectIdFor(c.instanceId),
      }
    }),
  )

  function mappedProject(instanceId: string, item: PickedItem): Id | null {
    return item.projectId ? (getInstance(instanceId)?.projectMappings[item.projectId] ?? null) : null
  }

  // A refused link or unlink changes nothing on the row, without a message.
  async function onLink(instanceId: string, type: LinkType, item: PickedItem | null): Promise<void> {
    if (!item) {
      await links.unlink(instanceId).catch(() => undefined)
      return
    }
    linkModes.set(instanceId, type)
    const mapped = mappedProject(instanceId, item)
    const activityId =
      activityIds.get(instanceId) ??
      activityForTags(getInstance(instanceId)?.tagMappings ?? {}, host.tagIds()) ??
      defaultActivityFor(instanceId, mapped ?? host.projectId())
    const linked = () => {
      if (activityId !== null) activityIds.set(instanceId, activityId)
      if (merged) {
        if (mapped) host.setProjectId(mapped)
      } else {
        projectPrompt.applyPicked(instanceId, item)
      }
      if (canPush(instanceId)) loadActivities(instanceId)
    }
    await links.link(instanceId, item, type, activityId, linked).catch(() => undefined)
  }

  async function onActivity(instanceId: string, activityId: number | null): Promise<void> {
    if (activityId === null) activityIds.delete(instanceId)
    else activityIds.set(instanceId, activityId)
    if (!merged) {
      const name = activityId === null ? undefined : activityName(instanceId, activityId)
      activityTags.apply(instanceId, activityId, { fromUser: true, activityName: name })
    }
    const link = linkOf(instanceId)
    const shown = link ? { target: targetOf(link), linkType: linkModes.get(instanceId) ?? link.linkType } : null
    await links.changeActivity(instanceId, activityId, shown)
  }

  return { rows, activityTags, projectPrompt, loadAll, onLink, onActivity }
}

/** Whether a row's panel starts open: a link that will push time still lacks its activity. */
export function linkNeedsActivity(entry: TimeEntry, pushing: ReadonlyArray<{ instanceId: string }>): boolean {
  return (entry.links ?? []).some(
    (link) => link.instanceId && activityNumber(link.activityId) === null && pushing.some((c) => c.instanceId === link.instanceId),
  )
}
