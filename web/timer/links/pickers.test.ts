import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { LinkTargetSearchResult } from '../../core/integration-types'
import { createFakeApi, deferred, type FakeApi } from '../../core/testing/fake-api'
import IntegrationIssuePicker from './IntegrationIssuePicker.vue'
import IntegrationLinkPicker from './IntegrationLinkPicker.vue'
import type { CurrentLink } from './link-values'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const issue = (id: string, title: string) => ({
  type: 'issue' as const,
  id,
  key: `#${id}`,
  title,
  url: `https://tracker.example/issues/${id}`,
  projectName: 'Website',
})
const project = (id: string, title: string) => ({ type: 'project' as const, id, key: id, title, url: `https://tracker.example/projects/${id}` })

function mountPicker(modelValue: CurrentLink | null = null, linkType: 'issue' | 'project' = 'issue') {
  return mount(IntegrationLinkPicker, { props: { instanceId: 'c1', modelValue, linkType }, attachTo: document.body })
}

const searches = () => api.sent('GET', '/api/integrations/c1/search').map((r) => (r.query as { q: string }).q)

beforeEach(() => {
  vi.useFakeTimers()
  api = createFakeApi()
  api.on('GET', '/api/integrations/c1/search', (r) => ({
    targets: [issue('7', `Issue for ${(r.query as { q: string }).q}`), project('3', 'Website')],
  }))
})

afterEach(() => {
  vi.useRealTimers()
  document.body.innerHTML = ''
})

describe('when the picker searches', () => {
  it.each([
    ['a single digit, after 300 ms', '', '7', 300, ['7']],
    ['a single letter, never', '', 'a', 1000, []],
    ['a typed letter, after 300 ms', 'lo', 'log', 300, ['log']],
    ['a pasted key, at once', '', '#102', 0, ['#102']],
  ])('%s', async (_name, before, typed, wait, sent) => {
    const wrapper = mountPicker()
    const input = wrapper.get('input')
    if (before) {
      await input.setValue(before)
      await vi.runAllTimersAsync()
      api.requests.length = 0
    }
    await input.setValue(typed)
    if (wait > 0) {
      await vi.advanceTimersByTimeAsync(wait - 1)
      expect(searches()).toEqual([])
      await vi.advanceTimersByTimeAsync(1)
    }
    await flushPromises()
    expect(searches()).toEqual(sent)
  })

  it('shows only the answer to the newest search when an older one arrives late', async () => {
    const slow = deferred<LinkTargetSearchResult>()
    api.on('GET', '/api/integrations/c1/search', (r) =>
      (r.query as { q: string }).q === 'old' ? slow.promise : { targets: [issue('9', 'Newest answer')] },
    )
    const wrapper = mountPicker()
    await wrapper.get('input').setValue('old')
    await vi.advanceTimersByTimeAsync(300)
    await wrapper.get('input').setValue('new query')
    await flushPromises()
    slow.resolve({ targets: [issue('1', 'Stale answer')] })
    await flushPromises()
    expect(wrapper.text()).toContain('Newest answer')
    expect(wrapper.text()).not.toContain('Stale answer')
  })
})

describe('the results', () => {
  it('lists issues and projects, says which half failed, and picks with the keys across both sections', async () => {
    api.on('GET', '/api/integrations/c1/search', () => ({
      targets: [issue('7', 'Seven'), issue('8', 'Eight'), project('3', 'Website')],
      issuesFailed: false,
      projectsFailed: true,
    }))
    const wrapper = mountPicker()
    const input = wrapper.get('input')
    await input.setValue('#7 and more')
    await flushPromises()
    const list = wrapper.get('[role="listbox"]')
    expect(list.attributes('aria-label')).toBe('Issue and project results')
    expect(list.text()).toContain('Log time on the project itself')
    expect(list.text()).toContain('Project search failed — showing issues only.')

    // The first result starts highlighted; up from it wraps to the last (the project), down wraps back.
    await input.trigger('keydown', { key: 'ArrowUp' })
    await input.trigger('keydown', { key: 'Enter' })
    expect(wrapper.emitted('update:modelValue')?.[0]).toEqual([
      { id: '3', key: '3', title: 'Website', url: 'https://tracker.example/projects/3' },
      'project',
    ])
    expect(wrapper.find('[role="listbox"]').exists()).toBe(false)
    expect(input.element.value).toBe('')
  })

  it('shows the empty sections once a search found nothing', async () => {
    api.on('GET', '/api/integrations/c1/search', () => ({ targets: [] }))
    const wrapper = mountPicker()
    await wrapper.get('input').setValue('zz')
    await vi.advanceTimersByTimeAsync(300)
    await flushPromises()
    expect(wrapper.get('[role="listbox"]').text()).toContain('No matching issues')
    expect(wrapper.get('[role="listbox"]').text()).toContain('No matching projects')
  })
})

describe('the linked item', () => {
  it.each([
    ['https://tracker.example/issues/7', 'https://tracker.example/issues/7', 'Open issue in Redmine'],
    ['javascript:alert(1)', undefined, 'Login loop'],
  ])('with the address %s links to %s, titled %j', (url, href, title) => {
    const wrapper = mountPicker({ id: '7', key: '#7', title: 'Login loop', url })
    const opener = wrapper.get('[title="' + title + '"]')
    expect(opener.attributes('href')).toBe(href)
    expect(wrapper.get('button[title="Clear"]').attributes('aria-label')).toBe('Clear linked issue')
  })

  it('clears with the current link type', async () => {
    const wrapper = mountPicker({ id: '3', key: '3', title: 'Website', url: 'https://tracker.example/projects/3' }, 'project')
    await wrapper.get('button[title="Clear"]').trigger('click')
    expect(wrapper.emitted('update:modelValue')?.[0]).toEqual([null, 'project'])
  })
})

describe('the issue picker', () => {
  it('searches within the given outside project and says when nothing was found', async () => {
    api.on('GET', '/api/integrations/c1/issues', () => [])
    const wrapper = mount(IntegrationIssuePicker, {
      props: { instanceId: 'c1', modelValue: null, externalProjectId: 'x1' },
      attachTo: document.body,
    })
    expect(wrapper.get('input').attributes('placeholder')).toBe('Search by title or #number…')
    await wrapper.get('input').setValue('#12')
    await flushPromises()
    expect(api.sent('GET', '/api/integrations/c1/issues')[0].query).toEqual({ q: '#12', projectId: 'x1' })
    expect(wrapper.get('[role="listbox"]').text()).toBe('No issues found')
  })
})
