// The tiny HTTP layer: a path router, JSON bodies and answers, errors with `statusMessage`, cookies.
import type { IncomingMessage, ServerResponse } from 'node:http'
import { STATUS_CODES } from 'node:http'
import { isIsoInstant } from './days.js'
import { Days, isTimeZone, processDays } from './zoned-days.js'

export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message)
  }
}

export const badRequest = (message: string) => new HttpError(400, message)
export const unauthorized = (message = 'Not signed in') => new HttpError(401, message)
export const forbidden = (message = 'Forbidden') => new HttpError(403, message)
export const notFound = (message = 'Not found') => new HttpError(404, message)
export const conflict = (message: string) => new HttpError(409, message)

/** A handler's answer with a status other than 200 (or no body at all). */
export class Reply {
  constructor(
    readonly status: number,
    readonly body?: unknown,
  ) {}
}
export const created = (body: unknown) => new Reply(201, body)
export const noContent = () => new Reply(204)
/** The handler has written the answer itself (the event stream). */
export const HANDLED = Symbol('handled')

const MAX_BODY_BYTES = 10 * 1024 * 1024

export interface Ctx {
  req: IncomingMessage
  res: ServerResponse
  method: string
  path: string
  query: URLSearchParams
  params: Record<string, string>
  /** The parsed JSON body; an empty body reads as an empty object. `maxBytes` for a route that takes more than most. */
  body(maxBytes?: number): Promise<Record<string, unknown>>
  /** The parsed JSON body when it may be an array too. */
  rawBody(maxBytes?: number): Promise<unknown>
  /** The days every figure of this request counts in: those of the caller's zone (see requestDays). */
  days(): Days
}

export type Handler = (ctx: Ctx) => unknown | Promise<unknown>

interface Route {
  method: string
  parts: string[]
  handler: Handler
}

export class Router {
  private routes: Route[] = []

  add(method: string, pattern: string, handler: Handler): this {
    this.routes.push({ method, parts: pattern.split('/').filter(Boolean), handler })
    return this
  }
  get(pattern: string, handler: Handler) {
    return this.add('GET', pattern, handler)
  }
  post(pattern: string, handler: Handler) {
    return this.add('POST', pattern, handler)
  }
  put(pattern: string, handler: Handler) {
    return this.add('PUT', pattern, handler)
  }
  patch(pattern: string, handler: Handler) {
    return this.add('PATCH', pattern, handler)
  }
  delete(pattern: string, handler: Handler) {
    return this.add('DELETE', pattern, handler)
  }

  /** The handler and path parameters for a request; a path known under other methods is a 405. */
  match(method: string, path: string): { handler: Handler; params: Record<string, string> } | undefined {
    const segments = path.split('/').filter(Boolean)
    let pathKnown = false
    for (const route of this.routes) {
      const params = matchParts(route.parts, segments)
      if (!params) continue
      if (route.method === method || (method === 'HEAD' && route.method === 'GET')) return { handler: route.handler, params }
      pathKnown = true
    }
    if (pathKnown) throw new HttpError(405, 'Method not allowed')
    return undefined
  }
}

function matchParts(parts: string[], segments: string[]): Record<string, string> | undefined {
  if (parts.length !== segments.length) return undefined
  const params: Record<string, string> = {}
  for (let i = 0; i < parts.length; i++) {
    const part = parts[i]!
    let segment: string
    try {
      segment = decodeURIComponent(segments[i]!)
    } catch {
      return undefined
    }
    if (part.startsWith(':')) params[part.slice(1)] = segment
    else if (part !== segment) return undefined
  }
  return params
}

export function makeCtx(req: IncomingMessage, res: ServerResponse, url: URL): Ctx {
  let parsed: Promise<unknown> | undefined
  let days: Days | undefined
  const rawBody = (maxBytes = MAX_BODY_BYTES) => (parsed ??= readJson(req, maxBytes))
  return {
    req,
    res,
    method: req.method ?? 'GET',
    path: url.pathname,
    query: url.searchParams,
    params: {},
    rawBody,
    days: () => (days ??= requestDays(req)),
    async body(maxBytes?: number) {
      const value = await rawBody(maxBytes)
      if (value === undefined) return {}
      if (typeof value !== 'object' || value === null || Array.isArray(value)) throw badRequest('Body must be a JSON object')
      return value as Record<string, unknown>
    },
  }
}

export const TIME_ZONE_HEADER = 'x-time-zone'

/**
 * The caller's days: the IANA zone the "X-Time-Zone" header names (the web app sends it with every request),
 * or this process's zone for a caller that sends none. A zone that does not exist is refused rather than
 * silently counted in other days.
 */
export function requestDays(req: IncomingMessage): Days {
  const value = req.headers[TIME_ZONE_HEADER]
  const zone = (Array.isArray(value) ? value[0] : value)?.trim()
  if (!zone) return processDays()
  if (!isTimeZone(zone)) throw badRequest('X-Time-Zone must name an IANA time zone such as Europe/Prague')
  return new Days(zone)
}

async function readJson(req: IncomingMessage, maxBytes: number): Promise<unknown> {
  const chunks: Buffer[] = []
  let size = 0
  for await (const chunk of req) {
    size += (chunk as Buffer).length
    if (size > maxBytes) throw new HttpError(413, 'Body too large')
    chunks.push(chunk as Buffer)
  }
  const text = Buffer.concat(chunks).toString('utf8')
  if (text.trim() === '') return undefined
  try {
    return JSON.parse(text)
  } catch {
    throw badRequest('Body is not valid JSON')
  }
}

export function sendJson(res: ServerResponse, status: number, body: unknown): void {
  if (res.headersSent) {
    res.end()
    return
  }
  res.statusCode = status
  res.statusMessage = STATUS_CODES[status] ?? ''
  res.setHeader('Cache-Control', 'no-store')
  if (status === 204 || body === undefined) {
    res.end()
    return
  }
  const text = JSON.stringify(body)
  res.setHeader('Content-Type', 'application/json; charset=utf-8')
  res.setHeader('Content-Length', Buffer.byteLength(text))
  res.end(res.req.method === 'HEAD' ? undefined : text)
}

export function sendError(res: ServerResponse, status: number, message: string): void {
  sendJson(res, status, { statusCode: status, statusMessage: message, message })
}

export function parseCookies(header: string | undefined): Record<string, string> {
  const cookies: Record<string, string> = {}
  for (const pair of (header ?? '').split(';')) {
    const eq = pair.indexOf('=')
    if (eq < 0) continue
    const name = pair.slice(0, eq).trim()
    if (!name || name in cookies) continue
    try {
      cookies[name] = decodeURIComponent(pair.slice(eq + 1).trim())
    } catch {
      cookies[name] = pair.slice(eq + 1).trim()
    }
  }
  return cookies
}

/** Appends a Set-Cookie header without dropping those set before. */
export function appendCookie(res: ServerResponse, cookie: string): void {
  const previous = res.getHeader('Set-Cookie')
  const list = previous === undefined ? [] : Array.isArray(previous) ? previous : [String(previous)]
  res.setHeader('Set-Cookie', [...list, cookie])
}

// ---- body field readers: one error text per kind of mistake ----

/**
 * The characters of a text as a person counts them: code points, so that an emoji (two UTF-16 units) is
 * one. Every length limit counts this way.
 */
export function characterCount(text: string): number {
  let count = text.length
  for (let i = 0; i < text.length - 1; i++) {
    const unit = text.charCodeAt(i)
    if (unit < 0xd800 || unit > 0xdbff) continue
    const next = text.charCodeAt(i + 1)
    if (next >= 0xdc00 && next <= 0xdfff) {
      count--
      i++
    }
  }
  return count
}

export function str(body: Record<string, unknown>, key: string, options: { required?: boolean; max?: number } = {}): string | undefined {
  const value = body[key]
  if (value === undefined || value === null) {
    if (options.required) throw badRequest(`${key} is required`)
    return undefined
  }
  if (typeof value !== 'string') throw badRequest(`${key} must be a string`)
  if (options.max !== undefined && characterCount(value) > options.max) throw badRequest(`${key} is too long`)
  return value
}

export function nonEmpty(body: Record<string, unknown>, key: string, max = 200): string {
  const value = str(body, key, { required: true, max })!.trim()
  if (!value) throw badRequest(`${key} is required`)
  return value
}

export function bool(body: Record<string, unknown>, key: string): boolean | undefined {
  const value = body[key]
  if (value === undefined || value === null) return undefined
  if (typeof value !== 'boolean') throw badRequest(`${key} must be a boolean`)
  return value
}

export function int(body: Record<string, unknown>, key: string, options: { min?: number; max?: number } = {}): number | undefined {
  const value = body[key]
  if (value === undefined || value === null) return undefined
  if (typeof value !== 'number' || !Number.isInteger(value)) throw badRequest(`${key} must be a whole number`)
  if (options.min !== undefined && value < options.min) throw badRequest(`${key} must be at least ${options.min}`)
  if (options.max !== undefined && value > options.max) throw badRequest(`${key} must be at most ${options.max}`)
  return value
}

/** An id field: a string, null (to clear), or undefined (absent). Numbers are taken as their text. */
export function optionalId(body: Record<string, unknown>, key: string): string | null | undefined {
  const value = body[key]
  if (value === undefined) return undefined
  if (value === null || value === '') return null
  if (typeof value === 'string') return value
  if (typeof value === 'number' && Number.isFinite(value)) return String(value)
  throw badRequest(`${key} must be an id`)
}

export function idList(body: Record<string, unknown>, key: string): string[] | undefined {
  const value = body[key]
  if (value === undefined || value === null) return undefined
  if (!Array.isArray(value)) throw badRequest(`${key} must be a list`)
  return [...new Set(value.map((item) => {
    if (typeof item === 'string') return item
    if (typeof item === 'number' && Number.isFinite(item)) return String(item)
    throw badRequest(`${key} must hold ids`)
  }))]
}

export function instant(body: Record<string, unknown>, key: string): string | null | undefined {
  const value = body[key]
  if (value === undefined) return undefined
  if (value === null) return null
  if (typeof value !== 'string' || !isIsoInstant(value)) throw badRequest(`${key} must be an ISO 8601 instant`)
  return new Date(value).toISOString()
}

/** A colour field: "#" and six hexadecimal digits, kept as sent. */
export function colorField(body: Record<string, unknown>, key = 'color'): string | undefined {
  const value = str(body, key)
  if (value !== undefined && !/^#[0-9a-fA-F]{6}$/.test(value)) throw badRequest(`${key} must be "#" and six hexadecimal digits`)
  return value
}

/** A currency field: an ISO 4217 code. */
export function currencyField(body: Record<string, unknown>, key = 'currency'): string | undefined {
  const value = str(body, key)
  if (value !== undefined && !/^[A-Z]{3}$/.test(value)) throw badRequest(`${key} must be an ISO 4217 code`)
  return value
}

/** A required e-mail address, trimmed. */
export function emailField(body: Record<string, unknown>, key = 'email'): string {
  const value = nonEmpty(body, key, 254)
  if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(value)) throw badRequest('Please enter a valid email')
  return value
}
