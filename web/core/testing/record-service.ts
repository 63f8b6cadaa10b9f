// A service that keeps records by path, behind the real apiFetch: GET reads a record or lists the records one
// segment below its path, POST adds one, PUT changes the fields sent, DELETE removes it; a change of a record
// that is gone is refused (404), as the service refuses it. The first write is held until `release()`: a slow
// save, which the service applies only when it answers.
import { deferred, fakeService, type Handler } from './fake-service'

type Fields = Record<string, unknown>

const gone = { status: 404, body: { statusMessage: 'Not found' } }

/** `routes` answer what the records alone do not, given the records. */
export function recordService(seed: Record<string, Fields>, routesOf: (records: Map<string, Fields>) => Record<string, Handler> = () => ({})) {
  const records = new Map<string, Fields>(Object.entries(seed).map(([path, record]) => [path, { ...record }]))
  const routes = routesOf(records)
  const gate = deferred<void>()
  let firstWrite: 'none' | 'held' | 'released' = 'none'
  let added = 0

  /** The records one segment below `path`, in the order they were added. */
  const below = (path: string) =>
    [...records].filter(([key]) => key.startsWith(`${path}/`) && !key.slice(path.length + 1).includes('/')).map(([, record]) => record)

  const service = fakeService({}, async (request) => {
    if (request.method !== 'GET' && firstWrite === 'none') {
      firstWrite = 'held'
      await gate.promise
    }
    const path = new URL(request.url).pathname
    const route = routes[`${request.method} ${path}`]
    if (route) return route(request)
    const record = records.get(path)
    const body = (request.json ?? {}) as Fields
    if (request.method === 'GET') return { status: 200, body: record ?? below(path) }
    if (request.method === 'POST') {
      const created = { id: `n${++added}`, ...body }
      records.set(`${path}/${created.id}`, created)
      return { status: 201, body: created }
    }
    if (!record) return gone
    if (request.method === 'DELETE') {
      records.delete(path)
      return { status: 204 }
    }
    Object.assign(record, body)
    return { status: 200, body: record }
  })

  return {
    ...service,
    records,
    below,
    /** Whether the first write has reached the service and waits for `release()`. */
    holding: () => firstWrite === 'held',
    release() {
      firstWrite = 'released'
      gate.resolve()
    },
  }
}
