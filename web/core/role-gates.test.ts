// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { roleChoices, roleGates } from './role-gates'

describe('roleGates', () => {
  it.each([
    ['owner', { saveGeneral: true, deleteWorkspace: true, inviteAndCancel: true, changeRolesAndRemove: true, track: true }],
    ['admin', { saveGeneral: true, deleteWorkspace: false, inviteAndCancel: true, changeRolesAndRemove: false, track: true }],
    ['member', { saveGeneral: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, track: true }],
    ['viewer', { saveGeneral: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, track: false }],
  ] as const)('a %s gets %o', (role, gates) => {
    expect(roleGates(role)).toEqual(gates)
  })
})

describe('roleChoices', () => {
  it.each([
    ['owner', ['admin', 'member', 'viewer']],
    ['admin', ['member', 'viewer']],
    ['member', ['admin', 'viewer']],
    ['viewer', ['admin', 'member']],
  ] as const)('a %s can be made %o', (role, choices) => {
    expect(roleChoices(role)).toEqual(choices)
  })
})
