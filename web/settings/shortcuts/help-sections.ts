// The rows of the shortcuts help dialog, built from the current bindings.
import { MODIFIER_LABELS, shortcutLabels } from './shortcut-keys'
import type { ShortcutDefinition } from './shortcut-table'

export interface HelpRow {
  label: string
  keys: string[]
  /** "+" for a combination, "then" for keys pressed one after the other. */
  separator: string
}

export interface HelpSection {
  title: string
  rows: HelpRow[]
}

const TIMER_IDS = ['start-stop', 'continue', 'continue-stop', 'focus-description', 'assign-project', 'assign-tags', 'toggle-widget']
const GLOBAL_IDS = ['global-toggle-app', 'global-start-stop', 'global-continue', 'global-continue-stop']

const NAVIGATION: Array<[string, string]> = [
  ['Go to Timer', 'T'],
  ['Go to Dashboard', 'D'],
  ['Go to Reports', 'R'],
  ['Go to Calendar', 'C'],
  ['Go to Projects', 'P'],
  ['Go to Tags', 'G'],
]

function row(label: string, keys: string[]): HelpRow {
  return { label, keys, separator: keys.some((key) => MODIFIER_LABELS.has(key)) ? '+' : 'then' }
}

export interface HelpOptions {
  mac: boolean
  inShell: boolean
  widget: boolean
}

export function helpSections(bindings: readonly ShortcutDefinition[], options: HelpOptions): HelpSection[] {
  const byId = (id: string) => bindings.find((item) => item.id === id)
  const bindingRows = (ids: string[]) =>
    ids
      .map(byId)
      .filter((item): item is ShortcutDefinition => item !== undefined)
      .map((item) => row(item.label, shortcutLabels(item.key, options.mac)))

  const sections: HelpSection[] = [
    { title: 'Timer', rows: bindingRows(TIMER_IDS.filter((id) => id !== 'toggle-widget' || options.widget)) },
    { title: 'Navigation', rows: NAVIGATION.map(([label, key]) => row(label, ['G', key])) },
    {
      title: 'General',
      rows: [row('Show this help', shortcutLabels(byId('show-help')?.key ?? '', options.mac)), row('Close modal', ['Esc'])],
    },
  ]
  if (options.inShell) sections.push({ title: 'System (global)', rows: bindingRows(GLOBAL_IDS) })
  return sections
}
