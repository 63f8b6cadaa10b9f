// The build's version and commit have one source: the version is CMake's project version and the
// commit is the checkout's, so the page and the shell always name the same build.
import { execFileSync } from 'node:child_process'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'

export function cmakeProjectVersion(cmakeLists: string): string {
  const match = /project\(\s*larkwheel\s+VERSION\s+([0-9][0-9.]*)/.exec(cmakeLists)
  if (!match) throw new Error('CMakeLists.txt names no project version')
  return match[1]!
}

export function buildIdentity(repoRoot: string): { version: string; commit: string } {
  const version = cmakeProjectVersion(readFileSync(join(repoRoot, 'CMakeLists.txt'), 'utf8'))
  let commit = process.env.LARKWHEEL_GIT_COMMIT ?? ''
  if (!commit) {
    try {
      commit = execFileSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: repoRoot, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim()
    } catch {
      commit = 'unknown'
    }
  }
  return { version, commit }
}
