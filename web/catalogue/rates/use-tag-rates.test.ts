import { flushPromises } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { deferred } from '../../core/testing/fake-service'
import type { Tag, TagRate } from '../../core/workspace-types'
import type { RateHistorySource } from './rate-source'
import { useTagRates } from './use-tag-rates'

vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

const tag = (id: string): Tag => ({ id, name: id, color: '#6366f1' }) as Tag

describe('tag rate histories', () => {
  it("adds one step when a tag's form is submitted again while its first add is under way", async () => {
    const answer = deferred<unknown>()
    const fake: RateHistorySource<TagRate> = { list: vi.fn(async () => []), add: vi.fn(() => answer.promise), remove: vi.fn() }
    const rates = useTagRates(shallowRef(fake), shallowRef([tag('a'), tag('b')]))
    rates.forms.a!.display = '20'
    rates.forms.b!.display = '30'
    const first = rates.add('a')
    void rates.add('a')
    const other = rates.add('b')
    answer.resolve({})
    await Promise.all([first, other])
    expect(vi.mocked(fake.add).mock.calls.map(([body]) => body.tagId)).toEqual(['a', 'b'])
  })

  it("starts with empty forms and closed rows for another record's source", async () => {
    const fake = (): RateHistorySource<TagRate> => ({ list: vi.fn(async () => []), add: vi.fn(), remove: vi.fn() })
    const source = shallowRef<RateHistorySource<TagRate> | null>(fake())
    const rates = useTagRates(source, shallowRef([tag('a'), tag('b')]))
    rates.forms.a!.display = '20'
    rates.toggle('b')
    source.value = fake()
    await flushPromises()
    expect([rates.forms.a!.display, rates.forms.b!.display, rates.expanded.value.size]).toEqual(['', '', 0])
  })
})
