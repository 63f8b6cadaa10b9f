// Bundles only the icons the sources name ("lucide:play", "material-symbols:..."), so that no icon
// is ever fetched at run time. Names must appear as literal text somewhere under web/.
import { readdirSync, readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { join } from 'node:path'
import { getIcons } from '@iconify/utils'
import type { IconifyJSON } from '@iconify/types'
import type { Plugin } from 'vite'

const moduleId = 'virtual:icon-subset'
const resolvedId = '\0' + moduleId
const iconSets = ['lucide', 'material-symbols'] as const
const iconName = /\b(lucide|material-symbols):([a-z0-9]+(?:-[a-z0-9]+)*)/g
const require = createRequire(import.meta.url)

export function iconSubset(webRoot: string): Plugin {
  return {
    name: 'larkwheel-icon-subset',
    resolveId(id) {
      return id === moduleId ? resolvedId : undefined
    },
    load(id) {
      if (id !== resolvedId) return undefined
      const files = sourceFiles(webRoot)
      for (const file of files) this.addWatchFile(file)
      const subsets = buildSubsets(files)
      return `export default ${JSON.stringify(subsets)}`
    },
  }
}

export function buildSubsets(files: string[]): IconifyJSON[] {
  const wanted = new Map<string, Set<string>>(iconSets.map((set) => [set, new Set()]))
  for (const file of files) {
    for (const match of readFileSync(file, 'utf8').matchAll(iconName)) wanted.get(match[1])?.add(match[2])
  }
  return iconSets.map((set) => {
    const collection = require(`@iconify-json/${set}/icons.json`) as IconifyJSON
    const names = [...(wanted.get(set) ?? [])].filter((name) => collection.icons[name] || collection.aliases?.[name])
    return getIcons(collection, names) ?? { prefix: set, icons: {} }
  })
}

function sourceFiles(dir: string): string[] {
  const found: string[] = []
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    if (entry.name === 'dist' || entry.name === 'node_modules' || entry.name.startsWith('.')) continue
    const path = join(dir, entry.name)
    if (entry.isDirectory()) found.push(...sourceFiles(path))
    else if (/\.(vue|ts)$/.test(entry.name) && !entry.name.endsWith('.d.ts')) found.push(path)
  }
  return found
}
