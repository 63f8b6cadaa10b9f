// The suite pins TZ=UTC, where a local reading and a UTC one agree: tests of code that must read the
// user's own zone run the enclosing block (or file) in another one.
import { afterAll, beforeAll } from 'vitest'

/** Puts the process in `zone` (an IANA name) for the enclosing block; Node applies it at once. */
export function inTimeZone(zone: string): void {
  const pinned = process.env.TZ
  beforeAll(() => {
    process.env.TZ = zone
  })
  afterAll(() => {
    process.env.TZ = pinned
  })
}

/** Runs `body` with the process's local time in `zone`. */
export function inZone<T>(zone: string, body: () => T): T {
  const pinned = process.env.TZ
  process.env.TZ = zone
  try {
    return body()
  } finally {
    process.env.TZ = pinned
  }
}
