// Overlays (menus, popovers, dialogs, toasts) render into the page's "teleports" element.
export function portalTarget(): string {
  return typeof document !== 'undefined' && document.getElementById('teleports') ? '#teleports' : 'body'
}
