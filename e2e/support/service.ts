// Starts the dev service as a child process serving the built web app, in test mode.
import { spawn, type ChildProcess } from 'node:child_process'
import { existsSync } from 'node:fs'
import { fileURLToPath } from 'node:url'

const repoRoot = fileURLToPath(new URL('../..', import.meta.url))

export interface RunningService {
  origin: string
  /** Calls a test control under /__test/ and answers its JSON. */
  control<T = unknown>(path: string, body?: unknown): Promise<T>
  stop(): Promise<void>
}

/**
 * `timeZone` is the service's process zone, in which it buckets days (UTC unless a test needs another);
 * `staticDir` the web build it serves (the repository's own unless a test made another).
 */
export async function startService(timeZone = 'UTC', staticDir = 'web/dist'): Promise<RunningService> {
  if (!existsSync(`${repoRoot}web/dist/index.html`)) throw new Error('web/dist is missing: run "npm run build:web" first')
  const child = spawn(
    process.execPath,
    [
      '--import',
      'tsx',
      'dev-service/src/main.ts',
      '--port',
      '0',
      '--test-mode',
      '--static',
      staticDir,
      // The app is served by the service itself: its requests are same-origin and need no allowed origin.
    ],
    { cwd: repoRoot, env: { ...process.env, TZ: timeZone }, stdio: ['ignore', 'pipe', 'pipe'] },
  )
  const origin = await listeningOrigin(child)
  return {
    origin,
    async control<T>(path: string, body?: unknown): Promise<T> {
      const response = await fetch(`${origin}/__test/${path}`, {
        method: body === undefined ? 'GET' : 'POST',
        headers: { 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      })
      if (!response.ok) throw new Error(`/__test/${path}: ${response.status} ${await response.text()}`)
      return (await response.json()) as T
    },
    stop: () => stopChild(child),
  }
}

function listeningOrigin(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let output = ''
    let errors = ''
    child.stdout!.on('data', (chunk: Buffer) => {
      output += chunk.toString()
      const match = /listening (http:\/\/127\.0\.0\.1:\d+)/.exec(output)
      if (match) resolve(match[1])
    })
    child.stderr!.on('data', (chunk: Buffer) => (errors += chunk.toString()))
    child.once('exit', (code) => reject(new Error(`dev service exited with ${code}: ${errors}`)))
  })
}

function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null) return Promise.resolve()
  return new Promise((resolve) => {
    child.once('exit', () => resolve())
    child.kill('SIGTERM')
  })
}
