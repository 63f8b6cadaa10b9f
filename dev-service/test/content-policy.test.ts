// The web build's content policy on every page the service serves, with the service the build talks to.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { afterAll, describe, expect, it } from 'vitest'
import { start } from './helpers.js'

const sites: string[] = []
afterAll(() => sites.forEach((site) => rmSync(site, { recursive: true, force: true })))

/** A web build with a page, a client route's page and a script; with `policy` as its content-policy.json. */
function site(policy?: unknown): string {
  const dir = mkdtempSync(join(tmpdir(), 'larkwheel-policy-'))
  sites.push(dir)
  writeFileSync(join(dir, 'index.html'), '<html>root</html>')
  mkdirSync(join(dir, '_app'))
  writeFileSync(join(dir, '_app', 'main.js'), 'console.log(1)')
  if (policy !== undefined) writeFileSync(join(dir, 'content-policy.json'), JSON.stringify(policy))
  return dir
}

const built = { service: 'http://api.test:8080', shell: 'unused', browser: "default-src 'self'; connect-src 'self' {service}; frame-ancestors 'self'" }

// [case, content-policy.json, path, the header sent]
const cases: Array<[string, unknown, string, string | null]> = [
  ['a page, with the service of the build', built, '/', "default-src 'self'; connect-src 'self' http://api.test:8080; frame-ancestors 'self'"],
  ['a client route, served the page', built, '/projects/p1', "default-src 'self'; connect-src 'self' http://api.test:8080; frame-ancestors 'self'"],
  ['a page of a build that talks to its own origin', { ...built, service: '' }, '/', "default-src 'self'; connect-src 'self' ; frame-ancestors 'self'"],
  ['a script: no policy, it is no page', built, '/_app/main.js', null],
  ['a build that wrote no policy: nothing loads', undefined, '/', "default-src 'none'"],
  ['a policy without room for the service: nothing loads', { ...built, browser: "default-src *" }, '/', "default-src 'none'"],
]

describe('the content policy of the web build', () => {
  it.each(cases)('%s', async (_, policy, path, expected) => {
    const running = await start({ staticDir: site(policy) })
    try {
      const response = await fetch(running.base + path)
      expect(response.status).toBe(200)
      expect(response.headers.get('content-security-policy')).toBe(expected)
    } finally {
      await running.close()
    }
  })
})
