import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { deferred } from '../../core/testing/fake-service'
import { joinWorkspaces } from '../../core/testing/workspaces'
import { showToast } from '../../core/ui/toast'
import type { Rate, RateRequest } from '../../core/workspace-types'
import RateHistoryBlock from './RateHistoryBlock.vue'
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

  it("drops the previous record's steps and typed step at once when the record changes", async () => {
    const slow = deferred<Rate[]>()
    const current = shallowRef<RateHistorySource | null>(source([step('old', 1000)]).fake)
    const history = useRateHistory(current)
    await flushPromises()
    history.form.display = '42'
    current.value = { list: () => slow.promise, add: vi.fn(), remove: vi.fn() }
    await flushPromises()
    expect([history.steps.value, history.loading.value, history.form.display]).toEqual([[], true, ''])
    slow.resolve([step('new', 2000)])
    await flushPromises()
    expect(history.steps.value.map((s) => s.id)).toEqual(['new'])
  })
})

// The card's form and trash buttons hold a change under way: a second submit or click meanwhile sends nothing.
describe('own rate history card', () => {
  beforeEach(() => {
    joinWorkspaces({ w1: 'owner' })
  })
  afterEach(() => {
    document.body.innerHTML = ''
  })

  const mountCard = (fake: RateHistorySource) =>
    mount(RateHistoryBlock, { props: { source: fake, currency: 'EUR', title: 'Rate', description: '', emptyText: 'No rate' }, attachTo: document.body })

  it('offers its form only once the source is bound, so that nothing typed before is lost', async () => {
    const fake = source([]).fake
    const wrapper = mount(RateHistoryBlock, { props: { source: null, currency: 'EUR', title: 'Rate', description: '', emptyText: 'No rate' }, attachTo: document.body })
    // A disabled fieldset disables the amount, the day picker and the button in it.
    const fields = () => wrapper.get<HTMLFieldSetElement>('form fieldset').element
    expect(fields().contains(wrapper.get('input[aria-label="Hourly rate"]').element)).toBe(true)
    expect(fields().disabled).toBe(true)
    expect(wrapper.get<HTMLButtonElement>('button[type="submit"]').element.disabled).toBe(true)
    await wrapper.setProps({ source: fake })
    await flushPromises()
    expect(fields().disabled).toBe(false)
    await wrapper.get('input[aria-label="Hourly rate"]').setValue('20')
    await wrapper.get('form').trigger('submit')
    await flushPromises()
    expect(fake.add).toHaveBeenCalledTimes(1)
    wrapper.unmount()
  })

  it('adds one step when the form is submitted again while the first add is under way', async () => {
    const answer = deferred<unknown>()
    const fake: RateHistorySource = { list: vi.fn(async () => []), add: vi.fn(() => answer.promise), remove: vi.fn() }
    const wrapper = mountCard(fake)
    await wrapper.get('input[aria-label="Hourly rate"]').setValue('20')
    await wrapper.get('form').trigger('submit')
    await wrapper.get('form').trigger('submit')
    answer.resolve({})
    await flushPromises()
    expect(fake.add).toHaveBeenCalledTimes(1)
    wrapper.unmount()
  })

  it('deletes a step once when its delete is clicked again while the first runs', async () => {
    vi.mocked(showToast).mockClear()
    const answer = deferred<unknown>()
    const fake: RateHistorySource = { list: vi.fn(async () => [step('a', 1000)]), add: vi.fn(), remove: vi.fn(() => answer.promise) }
    const wrapper = mountCard(fake)
    await flushPromises()
    await wrapper.get('button[aria-label="Delete rate"]').trigger('click')
    await wrapper.get('button[aria-label="Delete rate"]').trigger('click')
    answer.resolve(undefined)
    await flushPromises()
    expect(fake.remove).toHaveBeenCalledTimes(1)
    expect(vi.mocked(showToast).mock.calls).toEqual([[{ title: 'Rate deleted', color: 'success' }]])
    wrapper.unmount()
  })
})
