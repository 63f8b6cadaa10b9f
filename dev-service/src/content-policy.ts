// The Content-Security-Policy the web build wrote for itself (content-policy.json, made by
// web/build/content-policy.ts), sent with every page of it that the service serves.
import { readFileSync } from 'node:fs'
import { join } from 'node:path'

/** Lets nothing load: the policy of a folder whose build wrote none. */
const NOTHING_LOADS = "default-src 'none'"

/** The browser's policy of the build in `dir`, with the service the build talks to in its place. */
export function buildContentPolicy(dir: string): string {
  try {
    const file = JSON.parse(readFileSync(join(dir, 'content-policy.json'), 'utf8')) as { browser?: unknown; service?: unknown }
    if (typeof file.browser !== 'string' || !file.browser.includes('{service}')) return NOTHING_LOADS
    return file.browser.replace('{service}', typeof file.service === 'string' ? file.service : '')
  } catch {
    return NOTHING_LOADS
  }
}
