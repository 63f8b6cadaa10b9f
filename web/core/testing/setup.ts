// Every test starts like a fresh page load: no shared state, no cookies, no storage, no shell.
// Tests of pure helpers run in plain Node (their first line says so): there is no page to reset.
import { afterEach, beforeEach, vi } from 'vitest'

if (typeof document !== 'undefined') {
  const { resetAllState } = await import('../state')
  beforeEach(() => {
    resetAllState()
    localStorage.clear()
    for (const part of document.cookie.split(';')) {
      const name = part.split('=')[0]?.trim()
      if (name) document.cookie = `${name}=; path=/; max-age=0; expires=Thu, 01 Jan 1970 00:00:00 GMT`
    }
    delete window.__LARKWHEEL__
  })
}

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})
