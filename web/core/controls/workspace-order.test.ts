// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { Workspace } from '../workspace-types'
import { switcherOrder } from './workspace-order'

const ws = (name: string, personal: boolean) => ({ id: name, name, personal }) as Workspace

describe('switcher order', () => {
  it('lists team workspaces first, then personal ones, each by name', () => {
    expect(switcherOrder([ws('Me', true), ws('Beta', false), ws('alpha', false)]).map((w) => w.name)).toEqual(['alpha', 'Beta', 'Me'])
  })
})
