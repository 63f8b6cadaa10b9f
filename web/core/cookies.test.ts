import { describe, expect, it, vi } from 'vitest'
import { readCookie, removeCookie, writeCookie } from './cookies'
import { useActiveWorkspaceId } from './active-workspace'
import { installFakeShell } from './testing/fake-shell'

describe('cookie helper', () => {
  it('in a browser round-trips through document.cookie, encoded', () => {
    writeCookie('larkwheel-ads', 'a;b c')
    expect(document.cookie).toContain('larkwheel-ads=a%3Bb%20c')
    expect(readCookie('larkwheel-ads')).toBe('a;b c')
    removeCookie('larkwheel-ads')
    expect(readCookie('larkwheel-ads')).toBeNull()
  })

  it('inside the shell keeps cookies in local storage and honours their lifetime', () => {
    installFakeShell()
    const now = Date.now()
    vi.spyOn(Date, 'now').mockReturnValue(now)
    writeCookie('dashboard-sidebar-main', '{"size":14}', 60)
    expect(document.cookie).not.toContain('dashboard-sidebar-main')
    expect(readCookie('dashboard-sidebar-main')).toBe('{"size":14}')
    vi.spyOn(Date, 'now').mockReturnValue(now + 61_000)
    expect(readCookie('dashboard-sidebar-main')).toBeNull()
  })
})

describe('active workspace slot', () => {
  it('starts from the cookie and writes every change back to it', () => {
    writeCookie('active-workspace-id', 'w1')
    const active = useActiveWorkspaceId()
    expect(active.value).toBe('w1')
    active.value = 'w2'
    expect(readCookie('active-workspace-id')).toBe('w2')
    active.value = null
    expect(readCookie('active-workspace-id')).toBeNull()
  })
})
