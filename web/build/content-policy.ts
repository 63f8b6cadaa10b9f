// The Content-Security-Policy of the web build, the one text of it for both servers: the build writes it into
// content-policy.json beside the page whose inline scripts it hashes, so that the two cannot drift apart.
// The shell and the dev service read that file and put the service's origin in place of SERVICE_ORIGIN.
import { createHash } from 'node:crypto'
import { readFileSync, writeFileSync } from 'node:fs'
import { join, resolve } from 'node:path'
import type { Plugin, ResolvedConfig } from 'vite'

/** Where a server puts the origin of the service the page talks to (nothing when it is the page's own). */
export const SERVICE_ORIGIN = '{service}'

/** What content-policy.json holds. */
export interface ContentPolicyFile {
  /** The origin of the service the build points at; empty for the page's own. */
  service: string
  /** For a <meta> element, as the shell serves it: it cannot send headers. */
  shell: string
  /** For a header, as the dev service sends it: the analytics tag may load in a browser, never in the shell. */
  browser: string
}

/** The contents of each inline script of `html` (those without src), as the browser hashes them. */
export function inlineScripts(html: string): string[] {
  const scripts: string[] = []
  for (const [, attributes, body] of html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi))
    if (!/\bsrc\s*=/i.test(attributes!)) scripts.push(body!)
  return scripts
}

export function scriptHash(source: string): string {
  return `'sha256-${createHash('sha256').update(source, 'utf8').digest('base64')}'`
}

/** The origin of an absolute http(s) address; empty for anything else (an empty base is the page's own). */
export function originOf(address: string): string {
  try {
    const url = new URL(address)
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.origin : ''
  } catch {
    return ''
  }
}

export function contentPolicy(options: { scriptHashes: string[]; tagOrigin?: string; header: boolean }): string {
  const tag = options.tagOrigin ? [options.tagOrigin] : []
  const directives: Array<[string, ...string[]]> = [
    ['default-src', "'self'"],
    // Inline code runs only where the build hashed it; the shell's own global is injected by the web engine,
    // which no page policy governs.
    ['script-src', "'self'", ...options.scriptHashes, ...tag],
    // Style attributes and the style elements that Vue, Reka UI and vue-sonner set at run time: a style
    // sends nothing anywhere while images and fonts come only from the app.
    ['style-src', "'self'", "'unsafe-inline'"],
    ['img-src', "'self'", 'data:', 'blob:'],
    ['font-src', "'self'", 'data:'],
    ['connect-src', "'self'", SERVICE_ORIGIN, ...tag],
    ['media-src', "'self'", 'data:', 'blob:'],
    ['worker-src', "'self'"],
    ['object-src', "'none'"],
    ['frame-src', "'self'"],
    ['child-src', "'self'"],
    ['base-uri', "'self'"],
    ['form-action', "'self'"],
    // Only a header can carry it: in a <meta> element the browser ignores it with an error.
    ...(options.header ? [['frame-ancestors', "'self'"] as [string, string]] : []),
  ]
  return directives.map((directive) => directive.join(' ')).join('; ')
}

export function contentPolicyFile(html: string, env: { apiBase: string; tagHost: string }): ContentPolicyFile {
  const scriptHashes = inlineScripts(html).map(scriptHash)
  return {
    service: originOf(env.apiBase),
    shell: contentPolicy({ scriptHashes, header: false }),
    browser: contentPolicy({ scriptHashes, tagOrigin: originOf(env.tagHost), header: true }),
  }
}

/** Writes content-policy.json for the index.html the build wrote. */
export function contentPolicyOfBuild(env: { apiBase: string; tagHost: string }): Plugin {
  let config: ResolvedConfig
  return {
    name: 'larkwheel-content-policy',
    apply: 'build',
    configResolved(resolved) {
      config = resolved
    },
    closeBundle() {
      const outDir = resolve(config.root, config.build.outDir)
      const policy = contentPolicyFile(readFileSync(join(outDir, 'index.html'), 'utf8'), env)
      writeFileSync(join(outDir, 'content-policy.json'), `${JSON.stringify(policy, null, 2)}\n`)
    },
  }
}
