// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { accessRedirect, isPublicPath } from './route-access'

const signedOut = { signedIn: false, isAdmin: false }
const member = { signedIn: true, isAdmin: false }
const admin = { signedIn: true, isAdmin: true }

describe('route access', () => {
  it.each([
    ['/', signedOut, '/login'],
    ['/widget', signedOut, '/login'],
    ['/admin', signedOut, '/login'],
    ['/reports/pdf/', signedOut, '/login'],
    ['/login', signedOut, null],
    ['/register', signedOut, null],
    ['/forgot-password', signedOut, null],
    ['/reset-password', signedOut, null],
    ['/invite/abc', signedOut, null],
    ['/reports/pdf', signedOut, null],
    ['/', member, null],
    ['/projects/7/rates', member, null],
    ['/login', member, '/'],
    ['/reset-password', member, '/'],
    ['/reports/pdf', member, '/'],
    ['/invite/abc', member, null],
    ['/admin', member, '/'],
    ['/admin/bug-reports', member, '/'],
    ['/ADMIN', member, '/'],
    ['/Admin/Bug-Reports', member, '/'],
    ['/LOGIN', member, '/'],
    ['/admin', admin, null],
    ['/admin/bug-reports', admin, null],
    ['/login', admin, '/'],
    ['/no/such/page', member, null],
  ])('%s for %o goes to %s', (path, visitor, expected) => {
    expect(accessRedirect(path, visitor)).toBe(expected)
  })

  it.each([
    ['/login/', false],
    ['/invite', false],
    ['/invite/', true],
    ['/loginx', false],
  ])('%s is public: %s', (path, expected) => {
    expect(isPublicPath(path)).toBe(expected)
  })
})
