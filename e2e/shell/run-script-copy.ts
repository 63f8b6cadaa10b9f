// A copy of the project in which ./run.sh runs with install and build steps that do nothing, the real
// dev service, and the app the test gives; and the processes it started there.
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readdirSync, readlinkSync, symlinkSync, writeFileSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { repoRoot } from './harness.ts'

export function script(path: string, text: string): void {
  writeFileSync(path, text)
  chmodSync(path, 0o755)
}

/** `folders` are linked from the repository; `installApp` puts the app at the path it is given. */
export function runScriptCopy(prefix: string, folders: string[], installApp: (appPath: string) => void): string {
  const dir = mkdtempSync(join(tmpdir(), prefix))
  cpSync(join(repoRoot, 'run.sh'), join(dir, 'run.sh'))
  mkdirSync(join(dir, 'scripts'))
  script(join(dir, 'scripts/install-deps.sh'), '#!/bin/sh\nexit 0\n')
  script(join(dir, 'scripts/build.sh'), '#!/bin/sh\nexit 0\n')
  for (const folder of folders) symlinkSync(join(repoRoot, folder), join(dir, folder))
  mkdirSync(join(dir, 'build/app'), { recursive: true })
  installApp(join(dir, 'build/app/larkwheel'))
  return dir
}

/** Processes working in the given folder: what ./run.sh started there. */
export function processesIn(dir: string): number[] {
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
