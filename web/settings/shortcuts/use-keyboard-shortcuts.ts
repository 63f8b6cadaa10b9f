// The in-app shortcuts: single keys while no field is being typed in, and "g" sequences to move between pages.
import { onBeforeUnmount, onMounted } from 'vue'
import { useRouter } from 'vue-router'
import { isPrimaryWindow } from '@/core/shell'
import { useState } from '@/core/state'
import { useShortcutActions } from './shortcut-actions'
import { useShortcuts } from './use-shortcuts'

export const SEQUENCE_TIMEOUT_MS = 1000

/** The second key of a "g" sequence and where it goes. */
export const SEQUENCE_TARGETS: Readonly<Record<string, string>> = {
  t: '/',
  d: '/dashboard',
  r: '/reports',
  c: '/calendar',
  p: '/projects',
  g: '/tags',
}

// Selection lists and menus of the UI kit jump to the item whose name starts with a typed letter.
const TYPEAHEAD_LISTS = '[role="combobox"], [role="listbox"], [role="menu"]'

function isTypingTarget(element: Element | null): boolean {
  if (!element) return false
  const tag = element.tagName
  if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || (element as HTMLElement).isContentEditable) return true
  return element.closest(TYPEAHEAD_LISTS) !== null
}

export function useKeyboardShortcuts() {
  const router = useRouter()
  const showHelp = useState('shortcuts-help', () => false)
  const { appShortcuts, getKey } = useShortcuts()
  const actions = useShortcutActions()
  let sequence: ReturnType<typeof setTimeout> | null = null

  const run: Record<string, () => void> = {
    'start-stop': () => void actions.startStop(false),
    continue: () => void actions.continueEntry(true),
    'continue-stop': () => void actions.continueStop(true),
    'focus-description': () => actions.focus('description'),
    'assign-project': () => actions.focus('project'),
    'assign-tags': () => actions.focus('tags'),
    'toggle-widget': () => void actions.toggleFloatingWidget(),
    'show-help': () => actions.showHelp(),
  }

  function endSequence(): void {
    if (sequence !== null) clearTimeout(sequence)
    sequence = null
  }

  /** The action bound to a key; of several on one key the later in the table wins. */
  function actionFor(key: string): string | undefined {
    let found: string | undefined
    for (const entry of appShortcuts.value) if (entry.key.length === 1 && entry.key === key) found = entry.id
    return found
  }

  function onKeydown(event: KeyboardEvent): void {
    // A held key repeats its key-down; one press is one action.
    if (event.repeat) return
    if (isTypingTarget(document.activeElement)) return
    const key = event.key.toLowerCase()
    const plain = !event.metaKey && !event.ctrlKey && !event.altKey

    if (sequence !== null) {
      endSequence()
      const target = SEQUENCE_TARGETS[key]
      if (target !== undefined) {
        event.preventDefault()
        void router.push(target)
      }
      return
    }
    if (key === 'g' && plain) {
      sequence = setTimeout(() => (sequence = null), SEQUENCE_TIMEOUT_MS)
      return
    }
    if (key === 'escape') {
      showHelp.value = false
      return
    }
    const helpKey = getKey('show-help')
    if ((helpKey === '?' || helpKey === '/') && (key === '?' || (event.shiftKey && key === '/'))) {
      event.preventDefault()
      showHelp.value = true
      return
    }
    if (!plain) return
    const action = actionFor(key)
    if (action === undefined) return
    event.preventDefault()
    run[action]?.()
  }

  onMounted(() => {
    // The widget panel is too small for another page or the help dialog.
    if (isPrimaryWindow()) window.addEventListener('keydown', onKeydown)
  })
  onBeforeUnmount(() => {
    window.removeEventListener('keydown', onKeydown)
    endSequence()
  })

  return { showHelp }
}
