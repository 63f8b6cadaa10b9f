// Serves the built single-page web app from a folder, with the SPA fallback for client routes; each page
// with the build's content policy.
import { createReadStream } from 'node:fs'
import { stat } from 'node:fs/promises'
import type { IncomingMessage, ServerResponse } from 'node:http'
import { extname, join, resolve, sep } from 'node:path'
import { buildContentPolicy } from './content-policy.js'
import { sendError } from './http.js'

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.webp': 'image/webp',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
}

async function isFile(path: string): Promise<boolean> {
  try {
    return (await stat(path)).isFile()
  } catch {
    return false
  }
}

export function staticSite(dir: string) {
  const root = resolve(dir)
  const contentPolicy = buildContentPolicy(root)

  /** The file for a path: itself, its folder's index.html, or (for a client route) the nearest index.html above it. */
  async function locate(pathname: string): Promise<string | undefined> {
    let decoded: string
    try {
      decoded = decodeURIComponent(pathname)
    } catch {
      return undefined
    }
    const target = resolve(root, '.' + decoded)
    if (target !== root && !target.startsWith(root + sep)) return undefined
    if (await isFile(target)) return target
    if (await isFile(join(target, 'index.html'))) return join(target, 'index.html')
    // A missing asset stays missing; only extension-less paths are client routes.
    if (extname(decoded) !== '') return undefined
    for (let dirPath = resolve(target, '..'); dirPath.startsWith(root); dirPath = resolve(dirPath, '..')) {
      const index = join(dirPath, 'index.html')
      if (await isFile(index)) return index
      if (dirPath === root) break
    }
    return undefined
  }

  return async function serve(req: IncomingMessage, res: ServerResponse, pathname: string): Promise<void> {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      sendError(res, 405, 'Method not allowed')
      return
    }
    const file = await locate(pathname)
    if (!file) {
      sendError(res, 404, 'Not found')
      return
    }
    const info = await stat(file)
    res.statusCode = 200
    res.setHeader('Content-Type', TYPES[extname(file)] ?? 'application/octet-stream')
    res.setHeader('Content-Length', info.size)
    res.setHeader('Cache-Control', file.includes(`${sep}_app${sep}`) ? 'public, max-age=31536000, immutable' : 'no-cache')
    if (extname(file) === '.html') res.setHeader('Content-Security-Policy', contentPolicy)
    if (req.method === 'HEAD') {
      res.end()
      return
    }
    createReadStream(file).pipe(res)
  }
}
