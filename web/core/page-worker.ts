// A worker that takes a page's heavy reads off its thread: started at first need, and given up for good
// once it fails (its script refused or broken), when what it was asked is done on the page instead.
// Where no worker can start (a test, an engine that refuses it) there is none, and callers read on the page.

export interface PageWorker {
  /** The running worker, started now if it never was; null where none runs. */
  started(): Worker | null
  /** The worker if it runs already, without starting it. */
  running(): Worker | null
}

/**
 * `create` starts the worker (the caller writes `new Worker(new URL(…, import.meta.url))`, which the
 * build follows); `receive` takes its messages; `failed` redoes on the page what it was asked.
 */
export function pageWorker<Message>(create: () => Worker, receive: (message: Message) => void, failed: () => void): PageWorker {
  // Undefined until first needed; null once it could not start or failed.
  let worker: Worker | null | undefined
  return {
    started() {
      if (worker !== undefined) return worker
      try {
        worker = typeof Worker === 'undefined' ? null : create()
      } catch {
        worker = null
      }
      worker?.addEventListener('message', ({ data }: MessageEvent<Message>) => receive(data))
      worker?.addEventListener('error', () => {
        worker?.terminate()
        worker = null
        failed()
      })
      return worker
    },
    running: () => worker ?? null,
  }
}
