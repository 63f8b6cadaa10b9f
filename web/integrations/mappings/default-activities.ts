// The default activities of a connection as the screen edits them: a fallback, the active
// workspace's default and one per project; and the labels that say what a row inherits.
import type { ActivityMappings, ExternalActivity, IntegrationConnection } from '@/core/integration-types'
import { activityId, activityName } from './mapping-records'
import { prefixed, unprefixed, type MappingEntries } from './mapping-entries'

export interface DefaultActivities {
  fallback: string | null
  /** The workspace whose default `workspace` is: the one active when the copy was read. */
  workspaceId: string | null
  workspace: string | null
  projects: Record<string, string>
}

export function readDefaultActivities(connection: IntegrationConnection | undefined, workspaceId: string | null): DefaultActivities {
  const mappings = connection?.activityMappings ?? {}
  const projects: Record<string, string> = {}
  for (const [projectId, value] of Object.entries(mappings.projects ?? {})) {
    const id = activityId(value)
    if (id !== null) projects[projectId] = id
  }
  return {
    fallback: activityId(mappings.default),
    workspaceId,
    workspace: workspaceId ? activityId(mappings.workspaces?.[workspaceId]) : null,
    projects,
  }
}

/** Entries: the fallback, the workspace's default together with the workspace it was chosen for, one per project. */
export const defaultActivityEntries: MappingEntries<DefaultActivities> = {
  split: ({ fallback, workspaceId, workspace, projects }) => ({ fallback, workspace: { workspaceId, workspace }, ...prefixed('project:', projects) }),
  join: (entries) => ({
    fallback: (entries.fallback as string | null | undefined) ?? null,
    ...((entries.workspace as Pick<DefaultActivities, 'workspaceId' | 'workspace'> | undefined) ?? { workspaceId: null, workspace: null }),
    projects: unprefixed<string>('project:', entries),
  }),
}

/**
 * Other workspaces' defaults stay as stored; only the entry of the copy's workspace is replaced, so a
 * switch before the save cannot move the choice to the newly active workspace.
 */
export function defaultActivitiesBody(copy: DefaultActivities, connection: IntegrationConnection | undefined): ActivityMappings {
  const { workspaceId } = copy
  const workspaces: Record<string, string | number | null> = { ...(connection?.activityMappings.workspaces ?? {}) }
  if (workspaceId) {
    delete workspaces[workspaceId]
    if (copy.workspace !== null) workspaces[workspaceId] = copy.workspace
  }
  return { ...(copy.fallback !== null ? { default: copy.fallback } : {}), workspaces, projects: copy.projects }
}

/** The first option of the workspace row: what applies when the workspace has no default. */
export function workspaceNoneLabel(copy: DefaultActivities, activities: readonly ExternalActivity[]): string {
  const fallback = activityName(activities, copy.fallback)
  return fallback ? `Everything else (${fallback})` : 'No default'
}

/** The first option of a project row: the workspace default's activity, else the fallback's. */
export function projectNoneLabel(copy: DefaultActivities, activities: readonly ExternalActivity[]): string {
  const inherited = activityName(activities, copy.workspace) ?? activityName(activities, copy.fallback)
  return inherited ? `Inherited (${inherited})` : 'No default'
}
