import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { installFakeShell, type FakeShell } from '@/core/testing/fake-shell'
import { showToast } from '@/core/ui/toast'
import { DOWNLOAD_EVENT, downloadBlob } from './download'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

let shell: FakeShell

beforeEach(() => {
  shell = installFakeShell()
  URL.createObjectURL = vi.fn(() => 'blob:test')
  URL.revokeObjectURL = vi.fn()
  vi.mocked(showToast).mockClear()
})

afterEach(() => shell.uninstall())

it('reports each of two quick downloads in the shell once, with the name the shell saved it under', async () => {
  await downloadBlob('a', 'text/csv', 'time-entries.csv')
  await downloadBlob('b', 'application/json', 'time-entries.json')
  shell.deliver(DOWNLOAD_EVENT, { ok: true, fileName: 'time-entries.csv' })
  shell.deliver(DOWNLOAD_EVENT, { ok: false, fileName: 'time-entries.json', error: 'Disk full' })
  await Promise.resolve()
  // Nothing is under way any more: a later report is not ours.
  shell.deliver(DOWNLOAD_EVENT, { ok: true, fileName: 'other.csv' })
  expect(vi.mocked(showToast).mock.calls.map(([toast]) => toast)).toEqual([
    { title: 'Saved time-entries.csv to Downloads', color: 'success' },
    { title: 'Download failed', description: 'Disk full', color: 'error' },
  ])
})
