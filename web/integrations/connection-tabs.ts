// The sub-tabs of a connection, by what its kind can do.
import type { IntegrationCapabilities } from '@/core/integration-types'

export interface ConnectionTab {
  id: string
  label: string
  path: string
}

export function connectionTabs(capabilities: IntegrationCapabilities, framePath: string): ConnectionTab[] {
  const tabs: ConnectionTab[] = [{ id: 'settings', label: 'Settings', path: framePath }]
  const further: Array<[string, string]> = []
  if (capabilities.canPushTime) further.push(['tag-mappings', 'Tag Mappings'], ['default-activities', 'Default Activities'], ['custom-field-mappings', 'Custom Fields'])
  if (capabilities.canImportProjects) further.push(['project-mappings', 'Project Mappings'])
  for (const [id, label] of further) tabs.push({ id, label, path: `${framePath}/${id}` })
  return tabs
}

function withoutTrailingSlash(path: string): string {
  return path.length > 1 && path.endsWith('/') ? path.slice(0, -1) : path
}

/** "Settings" is the frame's own path; every other tab owns its path and what lies below it. */
export function isConnectionTabActive(tab: ConnectionTab, currentPath: string, framePath: string): boolean {
  const path = withoutTrailingSlash(currentPath)
  return tab.path === framePath ? path === framePath : path === tab.path || path.startsWith(`${tab.path}/`)
}
