// What a test sees of a control that the user's role opens or shuts, and the pages it opens them on.
import { flushPromises, mount, type DOMWrapper, type VueWrapper } from '@vue/test-utils'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import { routes } from '@/app/routes'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import type { WorkspaceRole } from '@/core/workspace-types'

/** Open: shown and enabled. `title`: the text it shows on hover, where a shut control says why. */
export interface Seen {
  open: boolean
  title?: string
}

/** Who finds a control open, and the text a viewer reads on it where it has one. */
export interface ControlRule {
  opensFor: readonly WorkspaceRole[]
  viewerReason?: string
}

/** One mount of a page, with the controls read from it. */
export interface GatedPage {
  /** What the service answers for this page beyond the common routes. */
  routes?: Record<string, ScriptedAnswer>
  controls: Record<string, ControlRule>
  read(): Promise<Record<string, Seen>>
}

export const MANAGERS = ['owner', 'admin'] as const
export const TRACKERS = ['owner', 'admin', 'member'] as const
export const OWNER = ['owner'] as const

export const TOOLTIP_STUB = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } }

type Found = Pick<DOMWrapper<Element>, 'attributes' | 'exists'> | undefined

export function seen(control: Found): Seen {
  if (!control?.exists()) return { open: false }
  const title = control.attributes('title')
  return { open: control.attributes('disabled') === undefined, ...(title ? { title } : {}) }
}

/** The element under `scope` matching `selector`, or nothing where the scope itself is not shown. */
export function findIn(scope: VueWrapper | DOMWrapper<Element>, selector: string): Found {
  return scope.exists() ? scope.find(selector) : undefined
}

/** The button whose text, trimmed, is `label`. */
export function buttonIn(wrapper: VueWrapper | DOMWrapper<Element>, label: string): Found {
  if (!wrapper.exists()) return undefined
  return wrapper.findAll('button').find((b) => b.text() === label)
}

/** Opens a path of the app's own route table, as the router would. */
export async function openPage(path: string): Promise<VueWrapper> {
  const router = createRouter({ history: createMemoryHistory(), routes })
  await router.push(path)
  await router.isReady()
  const wrapper = mount(defineComponent(() => () => h(RouterView)), { attachTo: document.body, global: { plugins: [router], stubs: TOOLTIP_STUB } })
  await flushPromises()
  return wrapper
}
