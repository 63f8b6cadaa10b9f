// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { useNewWorkspaceForm } from './use-new-workspace-form'

type Step = ['name' | 'slug', string]

describe('useNewWorkspaceForm', () => {
  it.each<[string, Step[], string, boolean]>([
    ['the slug follows the name', [['name', 'My Team 2']], 'my-team-2', false],
    ['a slug typed to match the name is not an edit', [['name', 'Ops'], ['slug', 'ops'], ['name', 'Ops Team']], 'ops-team', false],
    ['a slug typed by hand stops following', [['name', 'Ops'], ['slug', 'ops-x'], ['name', 'Ops Team']], 'ops-x', true],
    ['it stays edited after the slug is typed back', [['name', 'Ops'], ['slug', 'x'], ['slug', 'ops'], ['name', 'Ops Team']], 'ops', true],
    ['a cleared slug is an edit when the name has one', [['name', 'Ops'], ['slug', ''], ['name', 'Ops 2']], '', true],
  ])('%s', (_, steps, slug, edited) => {
    const { form, slugEdited, setName } = useNewWorkspaceForm()
    for (const [field, value] of steps) {
      if (field === 'name') setName(value)
      else form.slug = value
    }
    expect([form.slug, slugEdited.value]).toEqual([slug, edited])
  })

  it.each([
    ['Team', 'team', true],
    ['   ', 'team', false],
    ['!!!', '', false],
    ['Team', 'Team', false],
    ['Team', 'my_team', false],
    ['Team', '---', true],
  ])('name %j with slug %j can be submitted: %s', (name, slug, ok) => {
    const { form, canSubmit } = useNewWorkspaceForm()
    Object.assign(form, { name, slug })
    expect(canSubmit.value).toBe(ok)
  })

  it.each([
    ['  ', null],
    ['', null],
    ['  Our team  ', 'Our team'],
  ])('sends the description %j as %j, the name trimmed and the slug as typed', (description, sent) => {
    const { form, request } = useNewWorkspaceForm()
    Object.assign(form, { name: '  Team ', slug: 'team', description })
    expect(request()).toEqual({ name: 'Team', slug: 'team', description: sent })
  })
})
