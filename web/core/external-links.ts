// Inside the shell, web links open in the system browser instead of replacing the app.
import { invoke, isDesktopShell } from './shell'

export function handleExternalLinkClick(event: MouseEvent): void {
  // Already handled, e.g. by the shell's own script for links that open a new window.
  if (event.defaultPrevented) return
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
