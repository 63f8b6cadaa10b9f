import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { deferred } from '../../core/testing/fake-service'
import { joinWorkspaces } from '../../core/testing/workspaces'
import type { Tag, TagRate } from '../../core/workspace-types'
import type { RateHistorySource } from './rate-source'
import TagRatesCard from './TagRatesCard.vue'
import { useTagRates } from './use-tag-rates'

vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

const tag = (id: string): Tag => ({ id, name: id, color: '#6366f1' }) as Tag

describe('tag rate histories', () => {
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

describe('tag rates card', () => {
  it("adds one step when a tag's form is submitted again while its first add is under way, and another tag's at once", async () => {
    const answer = deferred<unknown>()
    const fake: RateHistorySource<TagRate> = { list: vi.fn(async () => []), add: vi.fn(() => answer.promise), remove: vi.fn() }
    joinWorkspaces({ w1: 'owner' })
    const wrapper = mount(TagRatesCard, { props: { source: fake, tags: [tag('a'), tag('b')], currency: 'EUR', description: '' }, attachTo: document.body })
    await flushPromises()
    for (const row of wrapper.findAll('[data-testid="tag-rate-row"]')) await row.get('button').trigger('click')
    const forms = wrapper.findAll('form')
    const amounts = wrapper.findAll('input[aria-label="Hourly rate"]')
    await amounts[0]!.setValue('20')
    await amounts[1]!.setValue('30')
    await forms[0]!.trigger('submit')
    await forms[0]!.trigger('submit')
    await forms[1]!.trigger('submit')
    answer.resolve({})
    await flushPromises()
    expect(vi.mocked(fake.add).mock.calls.map(([body]) => body.tagId)).toEqual(['a', 'b'])
    wrapper.unmount()
  })
})
