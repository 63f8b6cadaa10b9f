// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { roleChoices, roleGates } from './role-gates'

// The reason a viewer reads, written out so that a changed word fails.
const VIEWER_TRACKING_REASON = 'Viewers cannot track, plan or import time in this workspace'

describe('roleGates', () => {
  it.each([
    ['owner', { saveGeneral: true, deleteWorkspace: true, inviteAndCancel: true, changeRolesAndRemove: true, track: true, trackRefusal: null }],
    ['admin', { saveGeneral: true, deleteWorkspace: false, inviteAndCancel: true, changeRolesAndRemove: false, track: true, trackRefusal: null }],
    ['member', { saveGeneral: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, track: true, trackRefusal: null }],
    ['viewer', { saveGeneral: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, track: false, trackRefusal: VIEWER_TRACKING_REASON }],
    [null, { saveGeneral: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, track: false, trackRefusal: null }],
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
