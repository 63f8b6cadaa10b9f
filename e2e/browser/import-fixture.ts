// Importers on the import page and the steps the import's browser tests take there: a file chosen or
// dropped, the mapping step, the import and its result; what the service stored, read back through its API.
import assert from 'node:assert/strict'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import type { Suite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import type { ExportedEntry } from './import-files.ts'
import { password } from './timer-fixture.ts'

export interface Seeded {
  users: Array<{ email: string; token: string; workspaceId: string }>
  workspaces: Array<{ id: string }>
}

export interface ListedEntry extends ExportedEntry {
  duration: number | null
}

export async function openImport(page: Page, email: string): Promise<void> {
  await signIn(page, email, password)
  await page.waitForURL((url) => url.pathname === '/')
  await page.goto('/reports/import')
  await page.getByRole('heading', { name: 'Import time entries' }).waitFor()
}

/** The steps that seed into the suite's service and read back what it stored. */
export function importSteps(suite: Suite) {
  async function api<T>(token: string, workspaceId: string, path: string): Promise<T> {
    const response = await fetch(`${suite.service().origin}${path}`, { headers: { authorization: `Bearer ${token}`, 'x-workspace-id': workspaceId } })
    assert.ok(response.ok, `${path}: ${response.status}`)
    return (await response.json()) as T
  }

  const entriesOf = async (token: string, workspaceId: string) =>
    (await api<{ entries: ListedEntry[] }>(token, workspaceId, '/api/time-entries?to=2027-01-01')).entries

  /** A new user on the import page, with what their own workspace holds; `timezoneId` for the browser. */
  async function newImporter(prefix: string, seed: { projects?: string[] } = {}, timezoneId?: string) {
    const email = uniqueEmail(prefix)
    const seeded = await suite.seed<Seeded>({ users: [{ email, password, name: 'Importer' }], projects: (seed.projects ?? []).map((name) => ({ email, name })) })
    const { token, workspaceId } = seeded.users[0]!
    const { page } = await suite.open({ timezoneId })
    await openImport(page, email)
    return { page, stored: () => entriesOf(token, workspaceId), projects: () => api<Array<{ name: string }>>(token, workspaceId, '/api/projects') }
  }

  return { api, entriesOf, newImporter }
}

/** The drop zone once the user's role is known to import: until then it takes no file. */
const dropZoneOpen = (page: Page) => page.locator('[data-testid="import-drop-zone"]:not([aria-disabled])').waitFor()

export async function upload(page: Page, name: string, text: string | Buffer): Promise<void> {
  await dropZoneOpen(page)
  await page.getByTestId('import-file-input').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) })
  await waitForText(page.getByTestId('import-file-name'), name)
}

/** Drops a file onto the drop zone as a desktop file manager would. */
export async function drop(page: Page, name: string, text: string): Promise<void> {
  const transfer = await page.evaluateHandle(
    ([fileName, content]) => {
      const data = new DataTransfer()
      data.items.add(new File([content!], fileName!, { type: 'text/csv' }))
      return data
    },
    [name, text],
  )
  await dropZoneOpen(page)
  await page.getByTestId('import-drop-zone').dispatchEvent('drop', { dataTransfer: transfer })
  await waitForText(page.getByTestId('import-file-name'), name)
}

export async function next(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Next' }).click()
  await page.getByRole('heading', { name: 'Entry preview' }).waitFor()
}

/** From the mapping step: Review import, Import; answers the result rows as "label: value". */
export async function importFromMapping(page: Page, validCount: number, timeout?: number): Promise<Record<string, string>> {
  await page.getByRole('button', { name: 'Review import' }).click()
  await page.getByRole('button', { name: `Import ${validCount} entries` }).click()
  await page.getByText('Import complete').waitFor({ timeout })
  const rows = await page.getByTestId('import-result').locator('div').allInnerTexts()
  return Object.fromEntries(rows.map((row) => row.split('\n').map((part) => part.trim())) as Array<[string, string]>)
}

export const summary = (entries: ListedEntry[]) =>
  entries
    .map((e) => ({
      description: e.description,
      project: e.project?.name ?? null,
      tags: e.timeEntryTags.map((t) => t.tag.name).sort(),
      billable: e.billable,
      duration: e.duration,
    }))
    .sort((a, b) => a.description.localeCompare(b.description))
