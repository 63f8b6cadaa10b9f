// The switcher's order: team workspaces first, then personal ones, each by name.
import type { Workspace } from '../workspace-types'

export function switcherOrder(workspaces: readonly Workspace[]): Workspace[] {
  const byName = (a: Workspace, b: Workspace) => a.name.localeCompare(b.name)
  const team = workspaces.filter((w) => !w.personal).sort(byName)
  const personal = workspaces.filter((w) => w.personal).sort(byName)
  return [...team, ...personal]
}
