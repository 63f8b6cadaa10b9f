// The rule every write of a request module keeps: it names the workspace of its data, or nothing is sent;
// a write of the account itself goes through whether or not a workspace is chosen.
import { beforeEach, describe, expect, it } from 'vitest'
import { useActiveWorkspaceId } from '../active-workspace'
import { MissingWorkspaceError } from '../api'
import { stubFetch } from './fake-fetch'

/** One write, given the workspace of the data it changes. */
export type WorkspaceWrite = (workspaceId: string | null) => Promise<unknown>

/** The workspace a request's path names, if it names one. */
const workspaceInPath = (url: string) => /\/api\/workspaces\/([^/?]+)/.exec(url)?.[1]

export function describeWorkspaceWrites(title: string, writes: [string, WorkspaceWrite][]): void {
  describe(title, () => {
    beforeEach(() => {
      useActiveWorkspaceId().value = 'active'
    })

    it.each(writes)('%s without the workspace of its data is refused before anything is sent', async (_, write) => {
      const requests = stubFetch(() => ({ status: 200, body: {} }))
      for (const missing of [null, '', undefined as unknown as string]) {
        await expect(write(missing)).rejects.toBeInstanceOf(MissingWorkspaceError)
      }
      expect(requests).toHaveLength(0)
    })

    it.each(writes)('%s goes to the workspace of its data, not the active one', async (_, write) => {
      const requests = stubFetch(() => ({ status: 200, body: {} }))
      await write('shown')
      expect(requests.map((request) => [request.method !== 'GET', request.headers.get('X-Workspace-Id')])).toEqual([[true, 'shown']])
      expect(workspaceInPath(requests[0]!.url) ?? 'shown').toBe('shown')
    })
  })
}

/** Writes of the account itself (sign-in, invitations, new workspaces, the console, reports to us). */
export function describeAccountWrites(title: string, writes: [string, () => Promise<unknown>][]): void {
  describe(title, () => {
    it.each(writes)('%s is sent while no workspace is chosen', async (_, write) => {
      useActiveWorkspaceId().value = null
      const requests = stubFetch(() => ({ status: 200, body: {} }))
      await write()
      expect(requests.map((request) => request.method)).not.toContain('GET')
      expect(requests).toHaveLength(1)
    })
  })
}
