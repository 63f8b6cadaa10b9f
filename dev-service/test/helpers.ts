// Test helpers: a real service on port 0 in-process, a small JSON client, seeding, and an event-stream reader.
import { afterAll, beforeAll, beforeEach } from 'vitest'
import { createService, type Service, type ServiceOptions } from '../src/app.js'

export interface Running {
  service: Service
  base: string
  close(): Promise<void>
}

export async function start(options: Partial<ServiceOptions> = {}): Promise<Running> {
  const service = createService({ testMode: true, ...options })
  const base = await service.listen()
  return { service, base, close: () => service.close() }
}

/** One service for the test file, reset before every test; `ready` receives its base URL and the service itself. */
export function useService(ready: (base: string, service: Service) => void, options: Partial<ServiceOptions> = {}): void {
  let running: Running | undefined
  beforeAll(async () => {
    running = await start(options)
    ready(running.base, running.service)
  })
  afterAll(() => running?.close())
  beforeEach(async () => {
    await call(running!.base, '/__test/reset', { method: 'POST' })
  })
}

export interface CallOptions {
  method?: string
  token?: string
  body?: unknown
  workspace?: string
  headers?: Record<string, string>
}

export interface Answer<T = any> {
  status: number
  body: T
  headers: Headers
}

export async function call<T = any>(base: string, path: string, options: CallOptions = {}): Promise<Answer<T>> {
  const headers: Record<string, string> = { ...options.headers }
  if (options.token) headers.Authorization = `Bearer ${options.token}`
  if (options.workspace) headers['X-Workspace-Id'] = options.workspace
  if (options.body !== undefined) headers['Content-Type'] = 'application/json'
  const res = await fetch(base + path, {
    method: options.method ?? (options.body === undefined ? 'GET' : 'POST'),
    headers,
    body: options.body === undefined ? undefined : JSON.stringify(options.body),
  })
  const text = await res.text()
  let body: unknown = text
  if ((res.headers.get('content-type') ?? '').includes('json')) body = JSON.parse(text)
  return { status: res.status, body: body as T, headers: res.headers }
}

export interface SeededUser {
  id: string
  email: string
  name: string
  token: string
  workspaceId: string
}

/** Seeds users (and whatever else the seed lists); answers the seed's result. */
export async function seed(base: string, body: Record<string, unknown>) {
  const res = await call(base, '/__test/seed', { body })
  if (res.status !== 200) throw new Error(`seed failed: ${res.status} ${JSON.stringify(res.body)}`)
  return res.body as { users: SeededUser[]; workspaces: { id: string; name: string; slug: string }[]; projects: { id: string; name: string }[]; tags: { id: string; name: string }[]; entries: { id: string }[] }
}

export async function seedUsers(base: string, ...emails: string[]): Promise<SeededUser[]> {
  return (await seed(base, { users: emails.map((email) => ({ email })) })).users
}

/** One service for the test file and, before every test, one seeded user; `req` calls as that user. */
export function useSeededUser(email = 'ada@example.test') {
  let base = ''
  let user: SeededUser | undefined
  useService((b) => (base = b))
  beforeEach(async () => {
    user = (await seed(base, { users: [{ email }] })).users[0]!
  })
  return {
    get base() {
      return base
    },
    get user() {
      return user!
    },
    req: (method: string, path: string, body?: unknown) => call(base, path, { token: user!.token, method, body }),
  }
}

export interface Frame {
  event?: string
  data: string
}

/** An open event stream read frame by frame. */
export class StreamReader {
  private buffer = ''
  private frames: Frame[] = []
  private waiters: (() => void)[] = []
  closed = false

  private constructor(
    readonly response: Response,
    private readonly controller: AbortController,
  ) {
    void this.pump()
  }

  static async open(url: string, headers: Record<string, string> = {}): Promise<StreamReader> {
    const controller = new AbortController()
    const response = await fetch(url, { headers: { Accept: 'text/event-stream', ...headers }, signal: controller.signal })
    return new StreamReader(response, controller)
  }

  private async pump(): Promise<void> {
    const decoder = new TextDecoder()
    try {
      for await (const chunk of this.response.body as unknown as AsyncIterable<Uint8Array>) {
        this.buffer += decoder.decode(chunk, { stream: true })
        let end: number
        while ((end = this.buffer.indexOf('\n\n')) >= 0) {
          const raw = this.buffer.slice(0, end)
          this.buffer = this.buffer.slice(end + 2)
          const frame: Frame = { data: '' }
          const data: string[] = []
          for (const line of raw.split('\n')) {
            if (line.startsWith('event:')) frame.event = line.slice(6).trim()
            else if (line.startsWith('data:')) data.push(line.slice(5).trimStart())
          }
          frame.data = data.join('\n')
          this.frames.push(frame)
        }
        this.wake()
      }
    } catch {
      // aborted or cut
    }
    this.closed = true
    this.wake()
  }

  private wake(): void {
    for (const waiter of this.waiters.splice(0)) waiter()
  }

  /** The next frame (in arrival order) that satisfies the test; fails after the time-out or when the stream ends. */
  async next(test: (f: Frame) => boolean = () => true, timeoutMs = 3000): Promise<Frame> {
    const deadline = Date.now() + timeoutMs
    for (;;) {
      const index = this.frames.findIndex(test)
      if (index >= 0) return this.frames.splice(index, 1)[0]!
      if (this.closed) throw new Error('stream closed')
      const left = deadline - Date.now()
      if (left <= 0) throw new Error('no matching frame in time')
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left)
        this.waiters.push(() => {
          clearTimeout(timer)
          resolve()
        })
      })
    }
  }

  /** Resolves once the service has ended the stream. */
  async ended(timeoutMs = 3000): Promise<void> {
    const deadline = Date.now() + timeoutMs
    while (!this.closed) {
      if (Date.now() > deadline) throw new Error('stream still open')
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, 50)
        this.waiters.push(() => {
          clearTimeout(timer)
          resolve()
        })
      })
    }
  }

  close(): void {
    this.controller.abort()
  }
}

export const changeOf = (type: string) => (f: Frame) => f.event === undefined && JSON.parse(f.data).type === type
