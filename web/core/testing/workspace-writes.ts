// The rule every write of a request module keeps: it names the workspace of its data, or nothing is sent.
import { beforeEach, describe, expect, it } from 'vitest'
import { useActiveWorkspaceId } from '../active-workspace'
import { MissingWorkspaceError } from '../api'
import { stubFetch } from './fake-fetch'

/** One write, given the workspace of the data it changes. */
export type WorkspaceWrite = (workspaceId: string | null) => Promise<unknown>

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
      expect(requests.map((request) => request.headers.get('X-Workspace-Id'))).toEqual(['shown'])
    })
  })
}
