// ./run.sh ends everything it started: when it is sent SIGTERM, and when the app quits by itself.
// It runs in a copy of the project whose install and build steps do nothing and whose app is a
// stand-in process; the dev service is the real one.
import assert from 'node:assert/strict'
import { spawn, type ChildProcess } from 'node:child_process'
import { rmSync } from 'node:fs'
import { join } from 'node:path'
import { describe, it } from 'node:test'
import { waitFor } from './harness.ts'
import { processesIn, runScriptCopy, script } from './run-script-copy.ts'

/** A copy of the project in which ./run.sh starts the real dev service and a stand-in app. */
const projectCopy = () =>
  runScriptCopy('larkwheel-run-', ['dev-service', 'node_modules'], (appPath) => script(appPath, '#!/bin/sh\necho "app pid $$"\nexec sleep 600\n'))

describe('./run.sh', () => {
  const endings: Array<[string, (run: ChildProcess, appPid: number) => void]> = [
    ['is sent SIGTERM', (run) => run.kill('SIGTERM')],
    ['sees the app quit', (_run, appPid) => process.kill(appPid, 'SIGTERM')],
  ]
  for (const [how, end] of endings) {
    it(`leaves no process of its own behind when it ${how}`, async () => {
      const dir = projectCopy()
      try {
        // The file's own display (set by the harness): run.sh starts the app itself, not under xvfb-run.
        const env: NodeJS.ProcessEnv = { ...process.env, LARKWHEEL_API_BASE: '' }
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
