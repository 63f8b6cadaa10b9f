// ./run.sh ends everything it started: when it is sent SIGTERM, and when the app quits by itself.
// It runs in a copy of the project whose install and build steps do nothing and whose app is a
// stand-in process; the dev service is the real one.
import assert from 'node:assert/strict'
import { spawn, type ChildProcess } from 'node:child_process'
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readdirSync, readlinkSync, rmSync, symlinkSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { repoRoot, waitFor } from './harness.ts'

function script(path: string, text: string): void {
  writeFileSync(path, text)
  chmodSync(path, 0o755)
}

/** A copy of the project in which ./run.sh starts the real dev service and a stand-in app. */
function projectCopy(): string {
  const dir = mkdtempSync(join(tmpdir(), 'larkwheel-run-'))
  cpSync(join(repoRoot, 'run.sh'), join(dir, 'run.sh'))
  mkdirSync(join(dir, 'scripts'))
  script(join(dir, 'scripts/install-deps.sh'), '#!/bin/sh\nexit 0\n')
  script(join(dir, 'scripts/build.sh'), '#!/bin/sh\nexit 0\n')
  symlinkSync(join(repoRoot, 'dev-service'), join(dir, 'dev-service'))
  symlinkSync(join(repoRoot, 'node_modules'), join(dir, 'node_modules'))
  mkdirSync(join(dir, 'build/app'), { recursive: true })
  script(join(dir, 'build/app/larkwheel'), '#!/bin/sh\necho "app pid $$"\nexec sleep 600\n')
  return dir
}

/** Processes working in the given folder: what ./run.sh started there. */
function processesIn(dir: string): number[] {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/cwd`) === dir
      } catch {
        return false
      }
    })
    .map(Number)
}

describe('./run.sh', () => {
  const endings: Array<[string, (run: ChildProcess, appPid: number) => void]> = [
    ['is sent SIGTERM', (run) => run.kill('SIGTERM')],
    ['sees the app quit', (_run, appPid) => process.kill(appPid, 'SIGTERM')],
  ]
  for (const [how, end] of endings) {
    it(`leaves no process of its own behind when it ${how}`, async () => {
      const dir = projectCopy()
      try {
        const env: NodeJS.ProcessEnv = { ...process.env, DISPLAY: ':0', LARKWHEEL_API_BASE: '' }
        const run = spawn('bash', [join(dir, 'run.sh')], { cwd: dir, env, stdio: ['ignore', 'pipe', 'pipe'] })
        let output = ''
        run.stdout!.on('data', (chunk) => (output += chunk))
        run.stderr!.on('data', (chunk) => (output += chunk))
        const appPid = await waitFor('the app and the dev service', async () => {
          const match = /app pid (\d+)/.exec(output)
          return match && output.includes('dev service at') ? Number(match[1]) : null
        })
        assert.ok(processesIn(dir).length >= 2, 'the dev service and the app run')

        end(run, appPid)
        await waitFor('run.sh to end', async () => run.exitCode !== null || run.signalCode !== null, 10000)
        await waitFor('no process left', async () => processesIn(dir).length === 0, 5000).catch(() => undefined)
        assert.deepEqual(processesIn(dir), [], `left behind:\n${output}`)
      } finally {
        for (const pid of processesIn(dir)) process.kill(pid, 'SIGKILL')
        rmSync(dir, { recursive: true, force: true })
      }
    })
  }
})
