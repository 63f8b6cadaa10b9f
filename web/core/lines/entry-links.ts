// An entry's links to outside issues and projects, written through the entry's line: a link, an unlink, a
// new activity or a retried push leaves only once the writes of the entry asked for before it (its field
// saves too) have settled, so the last act of the user is the one the service keeps. The one door for these
// writes.
import type { DataWorkspace } from '../api'
import type { RetryPushResult } from '../entry-link'
import { entryDrafts } from '../entry-drafts'
import type { LinkTarget, LinkType, TimeEntryLinkRequest } from '../integration-types'
import { writeInLine } from '../save-line'
import type { Id } from '../time-entry-types'
import { linkTimeEntry, retryLinkPush, unlinkTimeEntry } from '../requests/time-entries'

/** The entry a write changes, in its own workspace. */
export interface LinkedEntry {
  id: Id
  workspaceId: DataWorkspace
}

/** A link of an entry to one connection as the user asked for it. */
export interface AskedLink {
  target: LinkTarget
  linkType: LinkType
  activityId: number | null
}

export function linkRequest(target: LinkTarget, linkType: LinkType = 'issue', activityId?: number | null): TimeEntryLinkRequest {
  const body: TimeEntryLinkRequest = {
    linkType,
    externalIssueId: target.id,
    externalIssueKey: target.key,
    externalIssueTitle: target.title,
    externalIssueUrl: target.url,
  }
  if (target.projectName) body.externalProjectName = target.projectName
  if (activityId !== undefined && activityId !== null) body.activityId = activityId
  return body
}

/** A write of one entry's link to one connection: the link asked for, or null for none. */
interface LinkWrite {
  asked: AskedLink | null
  left: boolean
  answer: Promise<void>
}

// The newest write asked for each entry's connection, until it settles. One that has not left yet takes a
// later act of the same link in its place (the newest wins, in the place of the first).
const newest = new Map<string, LinkWrite>()

const writeKey = (entry: LinkedEntry, instanceId: string) => JSON.stringify([entry.id, instanceId])

function send(entry: LinkedEntry, instanceId: string, asked: AskedLink | null): Promise<void> {
  if (asked === null) return unlinkTimeEntry(entry.workspaceId, entry.id, instanceId)
  return linkTimeEntry(entry.workspaceId, entry.id, instanceId, linkRequest(asked.target, asked.linkType, asked.activityId)).then(() => undefined)
}

function writeLink(entry: LinkedEntry, instanceId: string, asked: AskedLink | null): Promise<void> {
  const key = writeKey(entry, instanceId)
  const waiting = newest.get(key)
  if (waiting && !waiting.left) {
    waiting.asked = asked
    return waiting.answer
  }
  const write: LinkWrite = { asked, left: false, answer: Promise.resolve() }
  write.answer = writeInLine(entryDrafts.lineKey(entry.id), () => {
    write.left = true
    return send(entry, instanceId, write.asked)
  }).finally(() => {
    if (newest.get(key) === write) newest.delete(key)
  })
  newest.set(key, write)
  return write.answer
}

/** Links `entry` to the outside item for the connection `instanceId`, in place of its link there. */
export function linkEntry(entry: LinkedEntry, instanceId: string, asked: AskedLink): Promise<void> {
  return writeLink(entry, instanceId, asked)
}

/** Removes the link of `entry` to the connection `instanceId`. */
export function unlinkEntry(entry: LinkedEntry, instanceId: string): Promise<void> {
  return writeLink(entry, instanceId, null)
}

/**
 * Links `entry` again with `activityId`: the link the user asked for last (one still under way), else
 * `shown`, the link as the screen has it. Null when there is no link to change.
 */
export function changeLinkActivity(
  entry: LinkedEntry,
  instanceId: string,
  activityId: number | null,
  shown: Omit<AskedLink, 'activityId'> | null,
): Promise<void> | null {
  const underWay = newest.get(writeKey(entry, instanceId))
  const base = underWay ? underWay.asked : shown
  return base ? writeLink(entry, instanceId, { ...base, activityId }) : null
}

/** Pushes the time of `entry` to the connection `instanceId` again, after the entry's writes asked before. */
export function retryEntryPush(entry: LinkedEntry, instanceId: string): Promise<RetryPushResult> {
  return writeInLine(entryDrafts.lineKey(entry.id), () => retryLinkPush<RetryPushResult>(entry.workspaceId, entry.id, instanceId))
}
