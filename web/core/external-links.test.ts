import { describe, expect, it } from 'vitest'
import { handleExternalLinkClick } from './external-links'
import { installFakeShell } from './testing/fake-shell'

function click(href: string): { opened: unknown[]; prevented: boolean } {
  const shell = installFakeShell({ commands: { 'plugin:opener|open_url': () => null } })
  document.body.innerHTML = `<a href="${href}"><span>go</span></a>`
  const event = new MouseEvent('click', { bubbles: true, cancelable: true })
  Object.defineProperty(event, 'target', { value: document.querySelector('span') })
  handleExternalLinkClick(event)
  return { opened: shell.invocations.map((call) => call.args?.url), prevented: event.defaultPrevented }
}

describe('external links in the shell', () => {
  it.each([
    ['https://example.com/a', true],
    ['http://example.com', true],
    ['/reports', false],
    ['mailto:a@b.c', false],
    ['HTTPS://example.com', false],
  ])('%s opens in the system browser: %s', (href, external) => {
    const { opened, prevented } = click(href)
    expect(prevented).toBe(external)
    expect(opened).toEqual(external ? [href] : [])
  })

  it('leaves a click that was already handled alone', () => {
    const shell = installFakeShell({ commands: { 'plugin:opener|open_url': () => null } })
    document.body.innerHTML = '<a href="https://example.com">go</a>'
    const event = new MouseEvent('click', { bubbles: true, cancelable: true })
    Object.defineProperty(event, 'target', { value: document.querySelector('a') })
    event.preventDefault()
    handleExternalLinkClick(event)
    expect(shell.invocations).toEqual([])
  })
})
