// Inside the shell, web links open in the system browser instead of replacing the app.
import { invoke, isDesktopShell } from './shell'

export function handleExternalLinkClick(event: MouseEvent): void {
  const target = event.target instanceof Element ? event.target : null
  const link = target?.closest('a[href]')
  if (!link) return
  const href = link.getAttribute('href') ?? ''
  if (!href.startsWith('http://') && !href.startsWith('https://')) return
  event.preventDefault()
  invoke('plugin:opener|open_url', { url: href }).catch(() => undefined)
}

export function externalLinkPlugin(): void {
  if (!isDesktopShell()) return
  document.addEventListener('click', handleExternalLinkClick)
}
