// Every test starts like a fresh page load: no shared state, no cookies, no storage, no shell.
import { afterEach, beforeEach, vi } from 'vitest'
import { resetAllState } from '../state'

beforeEach(() => {
  resetAllState()
  localStorage.clear()
  for (const part of document.cookie.split(';')) {
    const name = part.split('=')[0]?.trim()
    if (name) document.cookie = `${name}=; path=/; max-age=0; expires=Thu, 01 Jan 1970 00:00:00 GMT`
  }
  delete window.__LARKWHEEL__
})

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})
