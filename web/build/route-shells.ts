// Writes one copy of the single-page shell per client route, so that the shell's
// asset lookup finds "<route>/index.html", plus the build manifest under "_app/builds".
import { createHash } from 'node:crypto'
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join, resolve } from 'node:path'
import type { Plugin, ResolvedConfig } from 'vite'
import { prerenderedRoutes } from '../app/routes-list'

export function routeShells(): Plugin {
  let config: ResolvedConfig
  return {
    name: 'larkwheel-route-shells',
    apply: 'build',
    configResolved(resolved) {
      config = resolved
    },
    closeBundle() {
      const outDir = resolve(config.root, config.build.outDir)
      const shell = readFileSync(join(outDir, 'index.html'))
      for (const name of ['200.html', '404.html']) writeFileSync(join(outDir, name), shell)
      for (const route of prerenderedRoutes) {
        mkdirSync(join(outDir, route), { recursive: true })
        writeFileSync(join(outDir, route, 'index.html'), shell)
      }
      const id = createHash('sha256').update(shell).digest('hex').slice(0, 16)
      const builds = join(outDir, '_app', 'builds')
      mkdirSync(join(builds, 'meta'), { recursive: true })
      const timestamp = Date.now()
      writeFileSync(join(builds, 'latest.json'), JSON.stringify({ id, timestamp }))
      writeFileSync(join(builds, 'meta', `${id}.json`), JSON.stringify({ id, timestamp, matcher: {}, prerendered: prerenderedRoutes }))
    },
  }
}
