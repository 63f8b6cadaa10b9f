// The one door to cookies. Inside the desktop shell cookies do not persist on the app's own
// scheme, so there every cookie lives in local storage with its expiry.
import { isDesktopShell } from './shell'

export const YEAR_SECONDS = 31_536_000

const storagePrefix = 'cookie:'

interface StoredCookie {
  value: string
  expires: number
}

export function readCookie(name: string): string | null {
  if (isDesktopShell()) return readStored(name)
  const prefix = `${encodeURIComponent(name)}=`
  for (const part of document.cookie.split(';')) {
    const item = part.trim()
    if (item.startsWith(prefix)) return safeDecode(item.slice(prefix.length))
  }
  return null
}

export function writeCookie(name: string, value: string, maxAgeSeconds = YEAR_SECONDS): void {
  if (isDesktopShell()) {
    const stored: StoredCookie = { value, expires: Date.now() + maxAgeSeconds * 1000 }
    localStorage.setItem(storagePrefix + name, JSON.stringify(stored))
    return
  }
  document.cookie = `${encodeURIComponent(name)}=${encodeURIComponent(value)}; path=/; max-age=${maxAgeSeconds}; samesite=lax`
}

export function removeCookie(name: string): void {
  if (isDesktopShell()) {
    localStorage.removeItem(storagePrefix + name)
    return
  }
  document.cookie = `${encodeURIComponent(name)}=; path=/; max-age=0; expires=Thu, 01 Jan 1970 00:00:00 GMT`
}

export function readBooleanCookie(name: string): boolean {
  return readCookie(name) === 'true'
}

function readStored(name: string): string | null {
  const raw = localStorage.getItem(storagePrefix + name)
  if (raw === null) return null
  try {
    const stored = JSON.parse(raw) as StoredCookie
    if (typeof stored.value !== 'string' || !(stored.expires > Date.now())) {
      localStorage.removeItem(storagePrefix + name)
      return null
    }
    return stored.value
  } catch {
    return null
  }
}

function safeDecode(value: string): string {
  try {
    return decodeURIComponent(value)
  } catch {
    return value
  }
}
