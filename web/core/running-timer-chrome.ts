// While a timer runs, the tab shows it: the red icon set and the elapsed time in the title.
import { watchEffect, type Ref } from 'vue'

export const BRAND = 'Larkwheel'

/** What the title needs of the running entry. */
export interface RunningEntryInfo {
  readonly description?: string | null
  readonly project?: { readonly name: string } | null
  readonly links?: readonly { readonly externalIssueKey: string }[]
}

export interface RunningTimerSource {
  isRunning: Readonly<Ref<boolean>>
  currentEntry: Readonly<Ref<RunningEntryInfo | null>>
  formattedTime: Readonly<Ref<string>>
}

export function runningTitle(entry: RunningEntryInfo | null, formattedTime: string): string {
  const parts = [entry?.description || '', entry?.project?.name || '', entry?.links?.[0]?.externalIssueKey || ''].filter(
    (part) => part !== '',
  )
  return [formattedTime, ...parts].join(' · ')
}

/** The title template: "T - Larkwheel", or the brand alone without a page title. */
export function documentTitle(title: string | null): string {
  return title ? `${title} - ${BRAND}` : BRAND
}

const iconLinks = [
  { rel: 'icon', type: 'image/png', sizes: '96x96', file: 'favicon-96x96.png' },
  { rel: 'icon', type: 'image/svg+xml', file: 'favicon.svg' },
  { rel: 'shortcut icon', file: 'favicon.ico' },
  { rel: 'apple-touch-icon', sizes: '180x180', file: 'apple-touch-icon.png' },
] as const

export function applyFavicons(running: boolean): void {
  const folder = running ? '/active/' : '/'
  for (const icon of iconLinks) {
    const selector = `link[rel="${icon.rel}"]${'type' in icon ? `[type="${icon.type}"]` : ''}`
    let link = document.head.querySelector<HTMLLinkElement>(selector)
    if (!link) {
      link = document.createElement('link')
      link.rel = icon.rel
      if ('type' in icon) link.type = icon.type
      if ('sizes' in icon) link.setAttribute('sizes', icon.sizes)
      document.head.appendChild(link)
    }
    link.setAttribute('href', folder + icon.file)
  }
}

export function useRunningTimerChrome(timer: RunningTimerSource): void {
  watchEffect(() => {
    const running = timer.isRunning.value
    applyFavicons(running)
    document.title = documentTitle(running ? runningTitle(timer.currentEntry.value, timer.formattedTime.value) : null)
  })
}
