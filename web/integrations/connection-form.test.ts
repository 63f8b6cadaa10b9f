// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { IntegrationConnection, IntegrationSettingsField } from '@/core/integration-types'
import { formFromConnection, hasUnsavedChanges, type ConnectionForm } from './connection-form'

const fields: IntegrationSettingsField[] = [
  { key: 'url', label: 'URL', type: 'url' },
  { key: 'apiKey', label: 'API key', type: 'password' },
  { key: 'userId', label: 'User', type: 'number' },
]

const stored: IntegrationConnection = {
  instanceId: 'c1',
  name: 'Client A',
  enabled: true,
  settings: { url: 'https://r.example' },
  storedSecrets: ['apiKey'],
  tagMappings: {},
  projectMappings: {},
  activityMappings: {},
  customFieldMappings: {},
}

const edited = (change: Partial<ConnectionForm>): ConnectionForm => ({ ...formFromConnection(stored), ...change })

describe('hasUnsavedChanges', () => {
  it.each<[string, ConnectionForm, boolean]>([
    ['the form as opened', edited({}), false],
    ['a new name', edited({ name: 'Client B' }), true],
    ['the switch turned off', edited({ enabled: false }), true],
    ['a setting typed back to its stored value', edited({ settings: { url: 'https://r.example' } }), false],
    ['a changed setting', edited({ settings: { url: 'https://s.example' } }), true],
    ['a setting it had not stored, typed and cleared again', edited({ settings: { url: 'https://r.example', userId: '' } }), true],
    ['a new secret typed', edited({ settings: { url: 'https://r.example', apiKey: 'k2' } }), true],
    ['a secret typed and cleared again, which keeps the stored one', edited({ settings: { url: 'https://r.example', apiKey: '' } }), false],
  ])('%s: %s', (_name, form, expected) => {
    expect(hasUnsavedChanges(stored, form, fields)).toBe(expected)
  })

  it('counts nothing once the connection is gone (after a disconnect)', () => {
    expect(hasUnsavedChanges(undefined, edited({ name: 'changed' }), fields)).toBe(false)
  })

  it('reads a missing name as empty', () => {
    const unnamed = { ...stored, name: undefined as unknown as string }
    expect(hasUnsavedChanges(unnamed, { ...formFromConnection(unnamed) }, fields)).toBe(false)
    expect(formFromConnection(unnamed).name).toBe('')
  })
})
