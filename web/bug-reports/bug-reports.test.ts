import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { nextTick } from 'vue'
import { installFakeShell } from '@/core/testing/fake-shell'
import { fakeService } from '@/core/testing/fake-service'
import { showToast } from '@/core/ui/toast'
import BugReportModal from './BugReportModal.vue'
import { sessionRecordingLink } from './session-link'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

beforeEach(() => delete window.clarity)
afterEach(() => document.body.replaceChildren())

describe('session recording link', () => {
  it.each([
    ['_clck=v1|2|3; _clsk=s1^x', 'proj', 'https://player.test', 'https://player.test/player/proj/v1/s1'],
    ['a=b; _clsk=s1|9;  _clck=v1^4', 'proj', 'https://player.test', 'https://player.test/player/proj/v1/s1'],
    ['_clck=v1; x_clsk=s1', 'proj', 'https://player.test', null],
    ['_clck=|2; _clsk=s1', 'proj', 'https://player.test', null],
    ['_clck=v1; _clsk=^s', 'proj', 'https://player.test', null],
    ['_clck=v1; _clsk=s1', '', 'https://player.test', null],
    ['_clck=v1; _clsk=s1', 'proj', '', null],
  ])('%s for %s at %s gives %s', (cookies, projectId, base, expected) => {
    expect(sessionRecordingLink(cookies, projectId, base)).toBe(expected)
  })
})

describe('BugReportModal', () => {
  const mountOpen = () => mount(BugReportModal, { props: { open: true }, attachTo: document.body })
  const type = async (text: string) => {
    const area = document.querySelector<HTMLTextAreaElement>('textarea')!
    area.value = text
    area.dispatchEvent(new Event('input'))
    await nextTick()
  }
  const submit = async () => {
    document.querySelector<HTMLFormElement>('form[aria-label="Report a Bug"]')!.requestSubmit()
    await flushPromises()
  }

  it.each([
    ['no characters', '', 'Description is required'],
    ['blanks and line breaks only', ' \n\t  ', 'Description is required'],
    ['2001 characters', 'x'.repeat(2001), 'Description may have at most 2000 characters'],
    ['2001 emoji', '😀'.repeat(2001), 'Description may have at most 2000 characters'],
  ])('refuses a description of %s with "%s" and sends nothing', async (_, text, message) => {
    const service = fakeService({})
    mountOpen()
    await nextTick()
    await type(text)
    await submit()
    expect(service.requests).toEqual([])
    expect(document.body.textContent).toContain(message)
  })

  it('sends 2000 characters (emoji, each one character) with the session link, after the three analytics calls', async () => {
    document.cookie = '_clck=vis|1; path=/'
    document.cookie = '_clsk=ses|2; path=/'
    const service = fakeService({ 'POST /api/bug-reports': { status: 201, body: {} } })
    mountOpen()
    await nextTick()
    expect(document.body.textContent).toContain('A link to your session recording will be attached automatically.')
    await type('😀'.repeat(2000))
    await submit()
    expect(window.clarity?.q).toEqual([['set', 'bug-report', 'true'], ['event', 'bug-report'], ['upgrade', 'bug-report']])
    expect(JSON.parse(service.requests[0]!.body!)).toEqual({
      description: '😀'.repeat(2000),
      pageUrl: window.location.href,
      claritySessionUrl: 'https://player.test/player/abcde12345/vis/ses',
    })
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Bug report submitted', color: 'success' })
  })

  it('in the shell sends no session link, and keeps the text when the request fails', async () => {
    installFakeShell()
    document.cookie = '_clck=vis|1; path=/'
    document.cookie = '_clsk=ses|2; path=/'
    const service = fakeService({ 'POST /api/bug-reports': { status: 500, body: {} } })
    mountOpen()
    await nextTick()
    expect(document.body.textContent).not.toContain('session recording')
    await type('It broke')
    await submit()
    expect(JSON.parse(service.requests[0]!.body!).claritySessionUrl).toBeNull()
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Failed to submit bug report', color: 'error' })
    expect(document.querySelector('textarea')!.value).toBe('It broke')
  })
})
