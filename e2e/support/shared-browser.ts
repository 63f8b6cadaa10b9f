// Runs a command (the browser test files) with one browser for all of them: each file connects to it
// instead of starting a browser of its own, which would cost every file a browser's start-up.
// Usage: node --import tsx e2e/support/shared-browser.ts <command> [args...]; ends with the command's status.
import { spawn } from 'node:child_process'
import { launchSharedBrowser, sharedBrowserVariable } from './browser.ts'

const [command, ...args] = process.argv.slice(2)
if (!command) {
  process.stderr.write('usage: shared-browser.ts <command> [args...]\n')
  process.exit(2)
}
const server = await launchSharedBrowser()
const child = spawn(command, args, { stdio: 'inherit', env: { ...process.env, [sharedBrowserVariable]: server.wsEndpoint() } })
// A run ended from outside (its time limit) ends the command too, not only this process.
for (const signal of ['SIGTERM', 'SIGINT'] as const) process.on(signal, () => child.kill(signal))
const status = await new Promise<number>((resolve) => child.on('exit', (code, signal) => resolve(code ?? (signal ? 1 : 0))))
await server.close()
process.exit(status)
