// @vitest-environment node
import { expect, it } from 'vitest'
import { deferred } from '../core/testing/fake-api'
import { createLatestSave } from './latest-save'

it('folds requests made during a save into one more, and a failed save does not stop the next', async () => {
  let value = 'a'
  const first = deferred<void>()
  const saved: Array<[string, Partial<{ at: string }>]> = []
  const saves = createLatestSave<{ at: string }>(async (extra) => {
    saved.push([value, extra])
    if (saved.length === 1) await first.promise
  })

  void saves.request()
  value = 'b'
  void saves.request({ at: '1' })
  value = 'c'
  void saves.request({ at: '2' })
  expect(saved).toEqual([['a', {}]])

  first.reject(new Error('offline'))
  await saves.settled()
  expect(saved).toEqual([['a', {}], ['c', { at: '2' }]])

  await saves.request()
  expect(saved).toHaveLength(3)
  expect(saved[2]).toEqual(['c', {}])
})
