import { spawn, type ChildProcess } from 'node:child_process'
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs'
import { request } from 'node:http'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { parseCli } from '../src/cli.js'
import { call } from './helpers.js'

const repo = fileURLToPath(new URL('../..', import.meta.url))
const children: ChildProcess[] = []

/** Starts the real command line; answers the base URL from its one "listening" line and the whole stdout so far. */
function launch(args: string[], env: Record<string, string> = {}): Promise<{ base: string; child: ChildProcess; stdout: () => string }> {
  const child = spawn(process.execPath, ['--import', 'tsx', 'dev-service/src/main.ts', ...args], {
    cwd: repo,
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...env },
  })
  children.push(child)
  let out = ''
  let err = ''
  child.stderr!.on('data', (d) => (err += d))
  return new Promise((resolve, reject) => {
    // Starting Node with tsx takes many seconds on a busy machine: this ends just inside the test's own limit.
    const timer = setTimeout(() => reject(new Error(`no listening line; stderr: ${err}`)), 50_000)
    child.stdout!.on('data', (d) => {
      out += d
      const m = /^listening (http:\/\/127\.0\.0\.1:\d+)$/m.exec(out)
      if (m) {
        clearTimeout(timer)
        setTimeout(() => resolve({ base: m[1]!, child, stdout: () => out }), 100)
      }
    })
    child.on('exit', (code) => reject(new Error(`exited ${code}: ${err}`)))
  })
}

afterAll(() => {
  for (const child of children) if (child.exitCode === null) child.kill('SIGTERM')
})

describe('command line', () => {
  let site: string
  beforeAll(() => {
    site = mkdtempSync(join(tmpdir(), 'larkwheel-site-'))
    writeFileSync(join(site, 'index.html'), '<html>root</html>')
    mkdirSync(join(site, 'login'))
    writeFileSync(join(site, 'login', 'index.html'), '<html>login</html>')
    mkdirSync(join(site, '_app'))
    writeFileSync(join(site, '_app', 'main.js'), 'console.log(1)')
    return () => rmSync(site, { recursive: true, force: true })
  })

  it('prints one listening line, seeds the demo account, serves the app, and keeps the controls off', async () => {
    const { base, stdout } = await launch(['--port', '0', '--demo', '--static', site])
    expect(stdout().match(/^listening /gm)).toHaveLength(1)
    expect(stdout()).toContain('demo@larkwheel.test')
    const login = await call(base, '/api/auth/login', { body: { email: 'demo@larkwheel.test', password: 'demo-password-1' } })
    expect(login.status).toBe(200)
    const entries = await call(base, '/api/time-entries', { token: login.body.token })
    expect(entries.body.total).toBeGreaterThan(2)
    expect((await call(base, '/api/projects', { token: login.body.token })).body.length).toBe(2)
    expect((await call(base, '/__test/reset', { method: 'POST' })).status).toBe(404)

    const page = async (path: string) => {
      const res = await fetch(base + path)
      return [res.status, await res.text()]
    }
    expect(await page('/')).toEqual([200, '<html>root</html>'])
    expect(await page('/login')).toEqual([200, '<html>login</html>'])
    expect(await page('/login/extra')).toEqual([200, '<html>login</html>'])
    expect(await page('/projects/prj_1')).toEqual([200, '<html>root</html>'])
    expect(await page('/_app/main.js')).toEqual([200, 'console.log(1)'])
    expect((await page('/_app/missing.js'))[0]).toBe(404)
    expect((await page('/api/nothing'))[0]).toBe(404)
    // Dot segments never climb out of the folder, even sent raw.
    const raw = await new Promise<string>((resolve, reject) => {
      const url = new URL(base)
      request({ host: url.hostname, port: url.port, path: '/../../../../etc/passwd' }, (res) => {
        let text = ''
        res.on('data', (d) => (text += d))
        res.on('end', () => resolve(text))
      }).on('error', reject).end()
    })
    expect(raw).not.toContain('root:')
  })

  it("buckets days in the process's own time zone", async () => {
    const { base } = await launch(['--test-mode'], { TZ: 'Asia/Tokyo' })
    const { body } = await call(base, '/__test/seed', {
      body: {
        users: [{ email: 'ada@example.test' }],
        entries: [{ email: 'ada@example.test', startTime: '2030-03-02T20:00:00Z', endTime: '2030-03-02T21:00:00Z' }],
      },
    })
    const token = body.users[0].token
    // 20:00 UTC is 05:00 the next morning in Tokyo.
    const totals = await call(base, '/api/time-entries/daily-totals?from=2030-03-03&to=2030-03-03', { token })
    expect(totals.body).toEqual({ dailyTotals: [{ date: '2030-03-03', totalDuration: 3600 }] })
    const list = await call(base, '/api/time-entries?from=2030-03-02&to=2030-03-02', { token })
    expect(list.body.total).toBe(0)
  })

  it.each([
    [['--host', '0.0.0.0'], /loopback/],
    [['--port', 'x'], /--port/],
    [['--allow-origin', '*'], /--allow-origin/],
    [['--nonsense'], /Unknown option/],
  ])('refuses %j', (args, message) => {
    expect(() => parseCli(args)).toThrow(message)
  })

  it('reads repeated origins and the ping interval', () => {
    const options = parseCli(['--allow-origin', 'http://127.0.0.1:5173', '--allow-origin', 'http://localhost:4173', '--ping-ms', '500', '--test-mode'])
    expect(options).toMatchObject({
      host: '127.0.0.1',
      port: 0,
      testMode: true,
      pingMs: 500,
      allowOrigins: ['http://127.0.0.1:5173', 'http://localhost:4173'],
    })
  })
})
