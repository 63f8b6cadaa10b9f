// The rule a page keeps for its writes: a write of the data on screen names the workspace that data came
// from, even when another workspace became active a moment before (before the page has reloaded).
import { flushPromises } from '@vue/test-utils'
import { afterEach, describe, expect, it } from 'vitest'
import { effectScope, type EffectScope } from 'vue'
import { useActiveWorkspaceId } from '../active-workspace'
import { stubFetch, type RecordedRequest, type ScriptedAnswer } from './fake-fetch'

/**
 * Opens a page (or the composable behind it) while the workspace "shown" is active, and answers the action
 * that writes its data. It runs inside an effect scope, which is stopped after the test.
 */
export type PageWrite = () => () => Promise<unknown>

export function describePageWrites(title: string, answer: (request: RecordedRequest) => ScriptedAnswer, writes: [string, PageWrite][]): void {
  describe(title, () => {
    let scope: EffectScope | undefined
    afterEach(() => scope?.stop())

    it.each(writes)('%s names the workspace of the data on screen, not the one chosen since', async (_, open) => {
      const active = useActiveWorkspaceId()
      active.value = 'shown'
      const requests = stubFetch(answer)
      scope = effectScope()
      const write = scope.run(open)!
      await flushPromises()
      active.value = 'other'
      await write()
      const sent = requests.filter((request) => request.method !== 'GET')
      expect(sent.length).toBeGreaterThan(0)
      expect(sent.map((request) => request.headers.get('X-Workspace-Id'))).toEqual(sent.map(() => 'shown'))
    })
  })
}
