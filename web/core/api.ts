// The one door to the service: base URL, sign-in credential, active workspace, the user's time zone and one
// failure type.
import { FetchError, ofetch, type ResponseType } from 'ofetch'
import { useActiveWorkspaceId } from './active-workspace'
import { serviceBaseUrl } from './config'
import { invoke, isDesktopShell } from './shell'
import { userTimeZone } from './user-time-zone'
import { showToast } from './ui/toast'

/** The failure of every service request: status, reason phrase and the parsed error body. */
export const ApiError = FetchError
export type ApiError<T = ApiErrorBody> = FetchError<T>

export interface ApiErrorBody {
  statusMessage?: string
  [key: string]: unknown
}

export type HttpMethod = 'GET' | 'HEAD' | 'POST' | 'PUT' | 'PATCH' | 'DELETE'
export type WriteMethod = Exclude<HttpMethod, 'GET' | 'HEAD'>

interface CommonOptions {
  body?: BodyInit | object | null
  query?: Record<string, string | number | boolean | null | undefined>
  headers?: Record<string, string>
  responseType?: ResponseType
  signal?: AbortSignal
  /** Sent at once and kept going after the page is gone (closed or reloaded); its body must stay small. */
  keepalive?: boolean
  /** How long the answer may take: `REQUEST_TIME_LIMIT_MS` unless the request is a long operation. */
  timeLimitMs?: number
}

/** A read: in the workspace it names, or the active one when it names none. */
export interface ReadOptions extends CommonOptions {
  method?: 'GET' | 'HEAD'
  workspaceId?: string | null
  account?: undefined
}

/**
 * The workspace whose data a write changes: always named by the caller, never "whichever is active".
 * Null (no data of any workspace on screen) is refused before anything is sent.
 */
export type DataWorkspace = string | null

/** A change of a workspace's data, sent to the workspace that data came from. */
export interface WorkspaceWriteOptions extends CommonOptions {
  method: WriteMethod
  workspaceId: DataWorkspace
  account?: undefined
}

/** A change of the account itself (sign-in, profile, invitations, new workspaces, reports to us), in no workspace. */
export interface AccountWriteOptions extends CommonOptions {
  method: WriteMethod
  account: true
  workspaceId?: undefined
}

export type ApiFetchOptions = ReadOptions | WorkspaceWriteOptions | AccountWriteOptions

/** A workspace write whose caller named no workspace: refused before anything is sent. */
export class MissingWorkspaceError extends Error {
  constructor(method: string, path: string) {
    super(`${method} ${path} names no workspace`)
    this.name = 'MissingWorkspaceError'
  }
}

function isWrite(options: ApiFetchOptions): options is WorkspaceWriteOptions | AccountWriteOptions {
  return options.method !== undefined && options.method !== 'GET' && options.method !== 'HEAD'
}

type UnauthorizedHandler = () => void
type WorkspaceRefusedHandler = (workspaceId: string) => void

let onUnauthorized: UnauthorizedHandler | null = null
let onWorkspaceRefused: WorkspaceRefusedHandler | null = null
// The shell's token as last read or set. Only a keepalive request takes it from here: it is sent while the
// page goes away, when an answer from the shell would come too late.
let lastToken: string | null = null

/** Who is told when the service answers 401: the session, which then ends in this window. */
export function setUnauthorizedHandler(handler: UnauthorizedHandler | null): void {
  onUnauthorized = handler
}

/**
 * Who is told when the service refuses a request's workspace itself (a 403 for the workspace it names, a 404
 * for a workspace in the path): the workspace list, which checks whether that workspace still exists for the user.
 */
export function setWorkspaceRefusedHandler(handler: WorkspaceRefusedHandler | null): void {
  onWorkspaceRefused = handler
}

/** The workspace a refusal may be about: the one the request named, or the one in its path. */
function refusedWorkspace(status: number | undefined, path: string, workspaceId: string | null): string | null {
  if (status === 403) return workspaceId
  const inPath = /^\/api\/workspaces\/([^/?]+)/.exec(path)
  return status === 404 && inPath ? decodeURIComponent(inPath[1]!) : null
}

export async function apiFetch<T = unknown>(path: string, options: ApiFetchOptions = {}): Promise<T> {
  return sendWithRules(path, options, (sent) => {
    // The limit covers the whole exchange, the body's reading too.
    const limit = limitedSignal(options.signal, options.timeLimitMs ?? REQUEST_TIME_LIMIT_MS)
    return (ofetch<T, ResponseType>(path, { ...sent, signal: limit.signal }) as Promise<T>).finally(limit.done)
  })
}

/**
 * What ofetch is given for a request, in plain data that can be posted to a worker: a worker that runs
 * ofetch with it sends the very request apiFetch would.
 */
export interface PlainFetchOptions {
  method: HttpMethod
  query?: ReadOptions['query']
  headers: Record<string, string>
  responseType?: ResponseType
  keepalive?: boolean
  baseURL: string
  credentials?: 'include'
  redirect: 'error' | 'follow'
  cache: 'no-store'
}

type SentOptions = PlainFetchOptions & { body?: BodyInit | Record<string, unknown> | null }

/**
 * A read sent by `sendElsewhere` (a worker, so that a big answer is parsed off the page's thread) with
 * apiFetch's rules: the same headers, workspace, time zone and retries, and the same handling of a failure
 * that `sendElsewhere` rejects with as an ApiError.
 */
export function apiFetchThrough<T>(path: string, options: ReadOptions, sendElsewhere: (fetchOptions: PlainFetchOptions) => Promise<T>): Promise<T> {
  return sendWithRules(path, options, ({ body: _, ...plain }) => {
    // What is sent elsewhere cannot be aborted from here: past the limit its answer is simply not awaited.
    const limit = limitedSignal(undefined, options.timeLimitMs ?? REQUEST_TIME_LIMIT_MS)
    const outOfTime = new Promise<never>((_resolve, reject) =>
      limit.signal.addEventListener('abort', () => reject(new FetchError((limit.signal.reason as Error).message))),
    )
    return Promise.race([sendElsewhere(plain), outOfTime]).finally(limit.done)
  })
}

async function sendWithRules<T>(path: string, options: ApiFetchOptions, sendOptions: (sent: SentOptions) => Promise<T>): Promise<T> {
  if (isWrite(options) && options.account !== true && !(typeof options.workspaceId === 'string' && options.workspaceId !== '')) {
    throw new MissingWorkspaceError(options.method, path)
  }
  const inShell = isDesktopShell()
  const headers: Record<string, string> = { ...options.headers }
  // Read before the token's round trip, so that a workspace chosen meanwhile cannot change where this request goes.
  const workspaceId = options.workspaceId !== undefined ? options.workspaceId : useActiveWorkspaceId().value
  if (inShell) {
    const token = options.keepalive ? lastToken : await getToken()
    if (token) headers.Authorization = `Bearer ${token}`
  }
  if (workspaceId) headers['X-Workspace-Id'] = workspaceId
  // Every figure the service counts by day (today, weeks, months, streaks, rate steps) counts the user's days.
  const timeZone = userTimeZone()
  if (timeZone) headers['X-Time-Zone'] = timeZone
  try {
    return await sendOptions(sentOptions(options, headers, inShell))
  } catch (error) {
    const status = errorStatus(error)
    const refused = refusedWorkspace(status, path, workspaceId)
    if (status === 401) onUnauthorized?.()
    else if (refused) onWorkspaceRefused?.(refused)
    throw error
  }
}

/**
 * How long a request may wait for its answer, unless it names a limit of its own (the event stream does not
 * come through here, and has none). Then it ends as a lost answer, as when the connection fails: a write
 * that never answers must not hold its record's line, a stop, a switch or a sign-out.
 */
export const REQUEST_TIME_LIMIT_MS = 30_000

/**
 * The limit of a request the service may rightly work on for longer: rendering a PDF, storing an import of
 * many entries. No record's line waits behind either.
 */
export const LONG_OPERATION_TIME_LIMIT_MS = 5 * 60_000

/** A signal that aborts when the caller's does, or when the time limit runs out; `done` ends the wait. */
function limitedSignal(callers: AbortSignal | undefined, limitMs: number): { signal: AbortSignal; done(): void } {
  const controller = new AbortController()
  const abort = () => controller.abort(callers?.reason)
  const timer = setTimeout(() => {
    const limit = new Error(`No answer within ${limitMs / 1000} s`)
    limit.name = 'TimeoutError'
    controller.abort(limit)
  }, limitMs)
  if (callers?.aborted) abort()
  else callers?.addEventListener('abort', abort)
  return {
    signal: controller.signal,
    done() {
      clearTimeout(timer)
      callers?.removeEventListener('abort', abort)
    },
  }
}

function sentOptions(options: ApiFetchOptions, headers: Record<string, string>, inShell: boolean): SentOptions {
  // ofetch retries a GET once on 408/409/425/429/5xx or no answer, and never retries PATCH/POST/PUT/DELETE.
  return {
    method: options.method ?? 'GET',
    body: options.body as BodyInit | Record<string, unknown> | null | undefined,
    query: options.query,
    headers,
    responseType: options.responseType,
    keepalive: options.keepalive,
    baseURL: serviceBaseUrl(),
    credentials: inShell ? undefined : 'include',
    // The engine of the shell keeps the "Authorization" header on a redirect to another origin, and a
    // page cannot see where a redirect leads: in the shell no redirect is followed.
    redirect: inShell ? 'error' : 'follow',
    cache: 'no-store',
  }
}

/** Status of a failed request, from whichever field carries it. */
export function errorStatus(error: unknown): number | undefined {
  if (!(error instanceof FetchError)) return undefined
  return error.statusCode ?? error.status ?? error.response?.status
}

/**
 * Whether a request got no answer (the connection failed or was cut): the service may or may not have
 * carried it out.
 */
export function answerLost(error: unknown): boolean {
  return error instanceof FetchError && errorStatus(error) === undefined
}

/** The service's own explanation of a failure, when it gave one. */
export function errorMessage(error: unknown): string | undefined {
  if (!(error instanceof FetchError)) return undefined
  const message = (error.data as ApiErrorBody | undefined)?.statusMessage
  return typeof message === 'string' && message !== '' ? message : undefined
}

/** The sign-in token kept by the shell; there is none in a browser. */
export async function getToken(): Promise<string | null> {
  if (!isDesktopShell()) return null
  try {
    const token = await invoke<string | null>('get_auth_token')
    lastToken = typeof token === 'string' && token !== '' ? token : null
    return lastToken
  } catch {
    return null
  }
}

/** Stores (or, with null or "", deletes) the shell's token and hands it to the shell's sync. */
export async function setToken(token: string | null): Promise<void> {
  if (!isDesktopShell()) return
  lastToken = token || null
  try {
    await invoke('set_auth_token', { token: token || null })
  } catch {
    // The shell keeps the token for this run either way, so the session goes on; only the next
    // start is affected, and the user should know why.
    showToast(secretStoreFailure(Boolean(token)))
  }
  await pushSyncConfig(token)
}

function secretStoreFailure(signingIn: boolean) {
  return signingIn
    ? {
        title: 'Sign-in not saved in the system keyring',
        description: 'You stay signed in in this window, but will have to sign in again at the next start.',
        color: 'warning' as const,
      }
    : {
        title: 'Sign-in not removed from the system keyring',
        description: 'You are signed out in this window, but the next start may sign you in again.',
        color: 'warning' as const,
      }
}

export async function pushSyncConfig(token: string | null): Promise<void> {
  if (!isDesktopShell()) return
  try {
    await invoke('set_sync_config', { baseUrl: serviceBaseUrl(), token: token ?? null })
  } catch {
    // The sync service stays as it was; nothing for the user to do.
  }
}
