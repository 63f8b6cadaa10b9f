// A list a settings tab shows for the active workspace: it reloads on a switch, shows nothing of the
// previous workspace while it loads, says why a load failed, and sends its changes to the workspace
// whose list is on screen.
import { instanceKind } from '@/core/latest-request'
import { useScopedLoad, writeForWorkspace } from '@/core/workspace-scope'

export function useWorkspaceList<T>(name: string, fetchList: (workspaceId: string) => Promise<T[]>, failure: string) {
  const list = useScopedLoad<T[], string>({
    kind: instanceKind(name),
    key: () => name,
    load: (_, { workspaceId }) => fetchList(workspaceId!),
    failure,
  })

  /**
   * Sends a change of the shown list to its workspace, then reloads the list if that workspace is still
   * active. Answers false, sending nothing, while no list is shown.
   */
  async function change(send: (workspaceId: string) => Promise<unknown>): Promise<boolean> {
    const workspaceId = list.workspaceId.value
    if (workspaceId === null) return false
    const { applied } = await writeForWorkspace(workspaceId, () => send(workspaceId))
    if (applied) await list.reload()
    return true
  }

  return { ...list, change }
}
