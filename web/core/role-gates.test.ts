// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { roleChoices, roleGates } from './role-gates'

// The reason a viewer reads, written out so that a changed word fails.
const VIEWER_TRACKING_REASON = 'Viewers cannot track, plan or import time in this workspace'

describe('roleGates', () => {
  it.each([
    ['owner', { editCatalogue: true, editRates: true, saveSettings: true, deleteWorkspace: true, inviteAndCancel: true, changeRolesAndRemove: true, viewMembers: true, track: true, trackRefusal: null }],
    ['admin', { editCatalogue: true, editRates: true, saveSettings: true, deleteWorkspace: false, inviteAndCancel: true, changeRolesAndRemove: false, viewMembers: true, track: true, trackRefusal: null }],
    ['member', { editCatalogue: false, editRates: false, saveSettings: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, viewMembers: false, track: true, trackRefusal: null }],
    ['viewer', { editCatalogue: false, editRates: false, saveSettings: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, viewMembers: false, track: false, trackRefusal: VIEWER_TRACKING_REASON }],
    [null, { editCatalogue: false, editRates: false, saveSettings: false, deleteWorkspace: false, inviteAndCancel: false, changeRolesAndRemove: false, viewMembers: false, track: false, trackRefusal: null }],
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
