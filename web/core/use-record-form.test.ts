// @vitest-environment node
import { describe, expect, it, vi } from 'vitest'
import { nextTick, ref } from 'vue'
import { useRecordForm } from './use-record-form'

interface Project {
  id: string
  name: string
  color: string
}

function projectForm(initial: Project | null = { id: 'p1', name: 'Site', color: '#111111' }) {
  const record = ref<Project | null>(initial)
  const draft = useRecordForm({ record, values: (p: Project) => ({ name: p.name, color: p.color }), blank: () => ({ name: '', color: '' }) })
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

  it('a second save while one is under way sends nothing', async () => {
    const { draft } = projectForm()
    draft.form.name = 'once'
    const answer = deferred()
    const send = vi.fn(() => answer.promise)
    const first = draft.submit(send)
    expect(draft.pending.value).toBe(true)
    expect(await draft.submit(send)).toBe('busy')
    answer.resolve()
    expect(await first).toBe('stored')
    expect(send).toHaveBeenCalledTimes(1)
    expect(draft.pending.value).toBe(false)
  })

  it.each([
    ['another field saves alongside', ['color'] as const, 'stored'],
    ['the same field waits for its save', ['name'] as const, 'busy'],
  ])('saves of single fields: %s', async (_, second, outcome) => {
    const { draft } = projectForm()
    draft.form.name = 'n'
    draft.form.color = '#777777'
    const answer = deferred()
    const first = draft.submit(() => answer.promise, ['name'])
    expect(await draft.submit(async () => undefined, second)).toBe(outcome)
    answer.resolve()
    await first
  })

  it('another record on screen drops the edits of the one before; the answer of its save changes nothing', async () => {
    const { draft, record } = projectForm()
    draft.form.name = 'for p1'
    const answer = deferred<Project>()
    const saving = draft.submit(() => answer.promise)
    record.value = { id: 'p2', name: 'Other', color: '#888888' }
    await nextTick()
    draft.form.color = '#999999'
    answer.resolve({ id: 'p1', name: 'for p1', color: '#111111' })
    await saving
    expect(draft.values.value).toEqual({ name: 'Other', color: '#999999' })
    expect(draft.changes()).toEqual({ color: '#999999' })
  })
})
