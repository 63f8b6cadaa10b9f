// Which tab of a tabbed page is active, and which tab's label heads the content.
export interface TabbedPageTab {
  id: string
  label: string
  icon: string
  path: string
}

function withoutTrailingSlash(path: string): string {
  return path.length > 1 && path.endsWith('/') ? path.slice(0, -1) : path
}

export function isTabActive(tab: TabbedPageTab, currentPath: string, basePath: string, defaultTab: string): boolean {
  const path = withoutTrailingSlash(currentPath)
  const base = withoutTrailingSlash(basePath)
  if (tab.id === defaultTab) return path === base
  const prefix = `${base}/${tab.id}`
  return path === prefix || path.startsWith(`${prefix}/`)
}

export function headingTab(tabs: readonly TabbedPageTab[], currentPath: string): TabbedPageTab | undefined {
  const path = withoutTrailingSlash(currentPath)
  const longestFirst = [...tabs].sort((a, b) => b.path.length - a.path.length)
  return longestFirst.find((tab) => {
    const tabPath = withoutTrailingSlash(tab.path)
    return path === tabPath || path.startsWith(`${tabPath}/`)
  })
}
