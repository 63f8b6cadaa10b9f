import { flushPromises } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { deferred } from '../../core/testing/fake-service'
import { showToast } from '../../core/ui/toast'
import type { Rate, RateRequest } from '../../core/workspace-types'
import type { RateHistorySource } from './rate-source'
import { useRateHistory } from './use-rate-history'

vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

const step = (id: string, rate: number): Rate => ({ id, rate, effectiveFrom: '2026-01-05' })

function source(steps: Rate[]) {
  const added: RateRequest[] = []
  const fake: RateHistorySource = {
    list: vi.fn(async () => steps),
    add: vi.fn(async (body: RateRequest) => added.push(body)),
    remove: vi.fn(async () => undefined),
  }
  return { fake, added }
}

describe('own rate history', () => {
  // Histories load for the active workspace.
  beforeEach(() => {
    useActiveWorkspaceId().value = 'w1'
  })

  it.each([
    ['150', [15000]],
    ['12.5', [1250]],
    ['', []],
    ['0', []],
    ['-5', []],
  ])('adding %j sends %j', async (typed, sent) => {
    vi.mocked(showToast).mockClear()
    const { fake, added } = source([])
    const history = useRateHistory(shallowRef(fake))
    await flushPromises()
    history.form.display = typed
    history.form.effectiveFrom = '2026-02-01'
    await history.add()
    expect(added.map((body) => body.rate)).toEqual(sent)
    if (sent.length) {
      expect(added[0]!.effectiveFrom).toBe('2026-02-01')
      expect(history.form.display).toBe('')
      expect(fake.list).toHaveBeenCalledTimes(2)
      expect(showToast).toHaveBeenCalledWith({ title: 'Rate added', color: 'success' })
    } else {
      expect(history.form.display).toBe(typed)
      expect(showToast).not.toHaveBeenCalled()
    }
  })

  it('keeps the form when adding fails', async () => {
    const { fake } = source([])
    fake.add = vi.fn(async () => Promise.reject(new Error('503')))
    const history = useRateHistory(shallowRef(fake))
    history.form.display = '20'
    await history.add()
    expect(history.form.display).toBe('20')
    expect(showToast).toHaveBeenCalledWith({ title: 'Failed to add rate', color: 'error' })
  })

  it('adds one step when the form is submitted again while the first add is under way', async () => {
    const answer = deferred<unknown>()
    const fake: RateHistorySource = { list: vi.fn(async () => []), add: vi.fn(() => answer.promise), remove: vi.fn() }
    const history = useRateHistory(shallowRef(fake))
    history.form.display = '20'
    const first = history.add()
    void history.add()
    answer.resolve({})
    await first
    expect(fake.add).toHaveBeenCalledTimes(1)
  })

  it("never lets an older record's late answer replace the newer one's", async () => {
    const slow = deferred<Rate[]>()
    const older: RateHistorySource = { list: () => slow.promise, add: vi.fn(), remove: vi.fn() }
    const current = shallowRef<RateHistorySource | null>(older)
    const history = useRateHistory(current)
    current.value = source([step('new', 2000)]).fake
    await flushPromises()
    slow.resolve([step('old', 1000)])
    await flushPromises()
    expect(history.steps.value.map((s) => s.id)).toEqual(['new'])
  })

  it("starts with an empty form for another record's source", async () => {
    const current = shallowRef<RateHistorySource | null>(source([]).fake)
    const history = useRateHistory(current)
    history.form.display = '75'
    current.value = source([]).fake
    await flushPromises()
    expect(history.form.display).toBe('')
  })
})
