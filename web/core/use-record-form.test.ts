import { beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, ref } from 'vue'
import type { User } from './session-types'
import { resetAllState, useState } from './state'
import { recordKey, writeInLine } from './save-line'
import { isText, useRecordForm } from './use-record-form'

interface Project {
  id: string
  name: string
  color: string
}

function signIn(): void {
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }
}
beforeEach(signIn)

function projectForm(initial: Project | null = { id: 'p1', name: 'Site', color: '#111111' }) {
  const record = ref<Project | null>(initial)
  const draft = useRecordForm({
    kind: 'test-project',
    checks: { name: isText, color: isText },
    record,
    values: (p: Project) => ({ name: p.name, color: p.color }),
    blank: () => ({ name: '', color: '' }),
  })
  /** The record as another device left it, loaded again. */
  const reload = async (fields: Partial<Project>) => {
    record.value = { ...record.value!, ...fields }
    await nextTick()
  }
  return { record, draft, reload }
}

function deferred<T = void>() {
  let resolve!: (value: T) => void
  let reject!: (reason: unknown) => void
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)))
  return { promise, resolve, reject }
}

describe('useRecordForm', () => {
  it('a reload changes the fields the user has not edited and leaves an edit as typed', async () => {
    const { draft, reload } = projectForm()
    draft.form.name = 'Site v2'
    await reload({ name: 'Site (theirs)', color: '#222222' })
    expect(draft.values.value).toEqual({ name: 'Site v2', color: '#222222' })
    expect(draft.changes()).toEqual({ name: 'Site v2' })
  })

  it('a save sends only the edited fields, and then the field follows the record again', async () => {
    const { draft, reload } = projectForm()
    draft.fields.color.value = '#333333'
    const send = vi.fn(async () => undefined)
    expect(await draft.submit(send)).toBe('stored')
    expect(send).toHaveBeenCalledWith({ color: '#333333' })
    expect(draft.changes()).toEqual({})
    await reload({ color: '#444444' })
    expect(draft.form.color).toBe('#444444')
  })

  it('after a save whose answer is not the record, the field shows what was stored until the record loads again', async () => {
    const { draft, reload } = projectForm()
    draft.form.name = 'Saved name'
    await draft.submit(async () => undefined)
    expect(draft.form.name).toBe('Saved name')
    await reload({ name: 'Loaded name' })
    expect(draft.form.name).toBe('Loaded name')
  })

  it('nothing edited: nothing is sent', async () => {
    const { draft } = projectForm()
    const send = vi.fn(async () => undefined)
    expect(await draft.submit(send)).toBe('unchanged')
    expect(send).not.toHaveBeenCalled()
  })

  it('a field typed again while its save was under way stays the user’s; the answer shows in the rest', async () => {
    const { draft } = projectForm()
    draft.edit('name', 'first')
    draft.edit('color', '#555555')
    const answer = deferred<Project>()
    const saving = draft.submit(() => answer.promise)
    await nextTick()
    draft.edit('name', 'second')
    answer.resolve({ id: 'p1', name: 'first', color: '#555555' })
    await saving
    expect(draft.changes()).toEqual({ name: 'second' })
    expect(draft.values.value).toEqual({ name: 'second', color: '#555555' })
  })

  it('a failed save keeps the edits across reloads until a save stores them', async () => {
    const { draft, reload } = projectForm()
    draft.form.name = 'typed'
    await expect(draft.submit(async () => Promise.reject(new Error('offline')))).rejects.toThrow('offline')
    await reload({ name: 'theirs', color: '#666666' })
    expect(draft.values.value).toEqual({ name: 'typed', color: '#666666' })
    const send = vi.fn(async () => undefined)
    await draft.submit(send)
    expect(send).toHaveBeenCalledWith({ name: 'typed' })
    await reload({ name: 'stored' })
    expect(draft.form.name).toBe('stored')
  })

  it('a save asked for while one is under way sends the edits made meanwhile, once the first has answered', async () => {
    const { draft } = projectForm()
    draft.form.name = 'first'
    const answers = [deferred(), deferred()]
    const send = vi.fn((_: object) => answers[send.mock.calls.length - 1]!.promise)
    const first = draft.submit(send)
    await nextTick()
    expect(draft.pending.value).toBe(true)
    draft.form.name = 'second'
    const second = draft.submit(send)
    await nextTick()
    expect(send.mock.calls).toEqual([[{ name: 'first' }]])
    answers[0]!.resolve()
    expect(await first).toBe('stored')
    await nextTick()
    expect(send.mock.calls).toEqual([[{ name: 'first' }], [{ name: 'second' }]])
    answers[1]!.resolve()
    expect(await second).toBe('stored')
    expect(draft.changes()).toEqual({})
    expect(draft.pending.value).toBe(false)
  })

  it('a second press while a save runs stores once', async () => {
    const { draft } = projectForm()
    draft.form.name = 'once'
    const answer = deferred()
    const send = vi.fn(() => answer.promise)
    const first = draft.submit(send)
    await nextTick()
    const second = draft.submit(send)
    answer.resolve()
    expect([await first, await second]).toEqual(['stored', 'unchanged'])
    expect(send).toHaveBeenCalledTimes(1)
  })

  it('a failed save says why, and the edit is back on another screen of the record and after a reload', async () => {
    const { draft } = projectForm()
    draft.form.name = 'refused'
    await expect(draft.submit(() => Promise.reject(new Error('offline')))).rejects.toThrow('offline')
    expect(draft.failure.value).toEqual({ reason: null })
    // Another tab of the record, then the page loaded again.
    expect(projectForm().draft.values.value.name).toBe('refused')
    resetAllState()
    signIn()
    const { draft: reloaded } = projectForm()
    expect(reloaded.values.value.name).toBe('refused')
    expect(reloaded.failure.value).toEqual({ reason: null })
  })

  it('another record on screen keeps the edits of the one before, for when it comes back', async () => {
    const { draft, record } = projectForm()
    draft.form.name = 'for p1'
    record.value = { id: 'p2', name: 'Other', color: '#888888' }
    await nextTick()
    expect(draft.values.value).toEqual({ name: 'Other', color: '#888888' })
    draft.form.color = '#999999'
    expect(draft.changes()).toEqual({ color: '#999999' })
    record.value = { id: 'p1', name: 'Site', color: '#111111' }
    await nextTick()
    expect(draft.values.value).toEqual({ name: 'for p1', color: '#111111' })
  })

  it('the answer of a save for the record shown before changes nothing on screen', async () => {
    const { draft, record } = projectForm()
    draft.form.name = 'for p1'
    const answer = deferred<Project>()
    const saving = draft.submit(() => answer.promise)
    await nextTick()
    record.value = { id: 'p2', name: 'Other', color: '#888888' }
    await nextTick()
    answer.resolve({ id: 'p1', name: 'for p1', color: '#111111' })
    await saving
    expect(draft.values.value).toEqual({ name: 'Other', color: '#888888' })
  })

  it('stays on the record\'s draft while the record reloads: what is typed meanwhile is the record\'s, and kept', async () => {
    const { draft, record } = projectForm()
    draft.form.name = 'typed before'
    const loaded = record.value
    record.value = null
    await nextTick()
    expect(draft.values.value.name).toBe('typed before')
    draft.form.color = '#555555'
    record.value = loaded
    await nextTick()
    expect(draft.changes()).toEqual({ name: 'typed before', color: '#555555' })
    resetAllState()
    signIn()
    expect(projectForm().draft.changes()).toEqual({ name: 'typed before', color: '#555555' })
  })

  it('a save waiting in the line leaves over the record as it stands then: another device\'s tag change stays', async () => {
    interface Tagged {
      id: string
      name: string
      tagIds: string[]
    }
    const record = ref<Tagged | null>({ id: 'e1', name: 'Site', tagIds: ['a'] })
    const draft = useRecordForm({
      kind: 'test-tagged',
      checks: { name: isText, tagIds: (v: unknown) => Array.isArray(v) },
      record,
      values: (r: Tagged) => ({ name: r.name, tagIds: r.tagIds }),
      blank: () => ({ name: '', tagIds: [] as string[] }),
    })
    const inFlight = deferred()
    void writeInLine(recordKey('test-tagged', 'e1'), () => inFlight.promise)
    draft.form.tagIds = ['a', 'b']
    const send = vi.fn(async (_: object) => undefined)
    const saving = draft.submit(send)
    record.value = { id: 'e1', name: 'Site', tagIds: ['a', 'c'] }
    await nextTick()
    inFlight.resolve()
    expect(await saving).toBe('stored')
    expect(send.mock.calls).toEqual([[{ tagIds: ['a', 'c', 'b'] }]])
  })

  it('a form with no record yet (a new one) holds its edits in memory', async () => {
    const { draft } = projectForm(null)
    draft.form.name = 'new'
    expect(draft.values.value).toEqual({ name: 'new', color: '' })
    expect(await draft.submit(async () => undefined)).toBe('unchanged')
    draft.reset()
    expect(draft.values.value.name).toBe('')
  })
})
