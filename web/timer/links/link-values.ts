// Pure rules of issue links: what a picker shows, which tag follows an activity, which activity the
// tags ask for, and pending links built before a timer runs.
import type { EnabledConnection, LinkTarget, LinkType, TagMappings } from '../../core/integration-types'
import type { TimeEntryLink } from '../../core/entry-link'
import type { Id } from '../../core/time-entry-types'

/** The outside item a picker shows as linked. */
export interface CurrentLink {
  id: string
  key: string
  title: string
  url: string
}

/** A found item as pickers hand it on: trackers may add the outside project of an issue. */
export type PickedItem = Omit<LinkTarget, 'type'> & { projectId?: string }

/** A link chosen while no timer runs; applied to the entry once it does. */
export interface PendingLink {
  integrationId: string
  instanceId: string
  linkType: LinkType
  externalIssueId: string
  externalIssueKey: string
  externalIssueTitle: string
  externalIssueUrl: string
  activityId?: number
}

/** Only web addresses become links: the address comes from an outside service. */
export function webUrl(url: string | null | undefined): string | undefined {
  return url && /^https?:\/\//i.test(url.trim()) ? url.trim() : undefined
}

export function currentLinkOf(link: TimeEntryLink | PendingLink | undefined | null): CurrentLink | null {
  if (!link) return null
  return { id: link.externalIssueId, key: link.externalIssueKey, title: link.externalIssueTitle, url: link.externalIssueUrl }
}

/** The outside item of a link, as the link request takes it. */
export function targetOf(link: TimeEntryLink | PendingLink): LinkTarget {
  return { id: link.externalIssueId, key: link.externalIssueKey, title: link.externalIssueTitle, url: link.externalIssueUrl }
}

/** An activity id as a positive number, or null. */
export function activityNumber(value: unknown): number | null {
  if (value === undefined || value === null || value === '') return null
  const number = Number(value)
  return Number.isFinite(number) && number > 0 ? number : null
}

/** The first existing tag mapped to the activity, or null. */
export function tagForActivity(mappings: TagMappings, activityId: number | null, existingTagIds: readonly Id[]): Id | null {
  if (activityId === null) return null
  for (const [tagId, mapped] of Object.entries(mappings)) {
    if (String(mapped) === String(activityId) && existingTagIds.includes(tagId)) return tagId
  }
  return null
}

/** The activity mapped to the first of the tags (in their order) that has a mapping, or null. */
export function activityForTags(mappings: TagMappings, tagIds: readonly Id[]): number | null {
  const mapped = tagIds.find((id) => mappings[id] !== undefined && mappings[id] !== '')
  return mapped === undefined ? null : activityNumber(mappings[mapped])
}

export interface AutomaticTagChange {
  tagIds: Id[]
  /** The connection's automatic tag afterwards. */
  autoTag: Id | null
  /** The activity is set but no tag is mapped to it. */
  unmapped: boolean
}

/** Puts the tag of the chosen activity into the tag list in place of the connection's previous one. */
export function applyAutomaticTag(
  tagIds: readonly Id[],
  autoTag: Id | null,
  activityId: number | null,
  activityTag: Id | null,
): AutomaticTagChange {
  const without = autoTag === null ? [...tagIds] : tagIds.filter((id) => id !== autoTag)
  if (activityId === null) return { tagIds: without, autoTag: null, unmapped: false }
  if (activityTag === null) return { tagIds: without, autoTag: null, unmapped: true }
  if (autoTag === activityTag && tagIds.includes(activityTag)) return { tagIds: [...tagIds], autoTag, unmapped: false }
  return { tagIds: without.includes(activityTag) ? without : [...without, activityTag], autoTag: activityTag, unmapped: false }
}

export function pendingLinkFrom(
  connection: EnabledConnection | undefined,
  instanceId: string,
  item: PickedItem,
  linkType: LinkType,
  activityId: number | null,
): PendingLink {
  return {
    integrationId: connection?.adapterId ?? '',
    instanceId,
    linkType,
    externalIssueId: item.id,
    externalIssueKey: item.key,
    externalIssueTitle: item.title,
    externalIssueUrl: item.url,
    ...(activityId !== null ? { activityId } : {}),
  }
}

/**
 * The connection each of a suggestion's links belongs to: its own, else the first connection of the
 * same kind; links that fit none are dropped.
 */
export function assignSuggestionLinks(
  links: readonly TimeEntryLink[],
  connections: readonly EnabledConnection[],
): Array<{ instanceId: string; link: TimeEntryLink }> {
  const assigned: Array<{ instanceId: string; link: TimeEntryLink }> = []
  for (const link of links) {
    const connection =
      connections.find((c) => link.instanceId !== undefined && c.instanceId === link.instanceId) ??
      connections.find((c) => c.adapterId === link.integrationId)
    if (connection) assigned.push({ instanceId: connection.instanceId, link })
  }
  return assigned
}

/** Stored open rows: a JSON array of identifiers; anything else counts as none. */
export function parseOpenRows(stored: string | null): string[] {
  if (!stored) return []
  try {
    const value: unknown = JSON.parse(stored)
    return Array.isArray(value) ? value.filter((id): id is string => typeof id === 'string') : []
  } catch {
    return []
  }
}
