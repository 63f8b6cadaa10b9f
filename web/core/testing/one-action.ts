// The rule of the controls that write: a second click, Enter or submit while the first action's promise
// is unsettled does nothing; once it settles, either way, the control acts again.
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'

export type Handler = () => unknown

export interface Control {
  mount(handler: Handler): VueWrapper
  /** One press as the browser delivers it: a click (also what Enter on a focused button sends) or a submit. */
  press(wrapper: VueWrapper): Promise<void>
  /** Whether the control says it is busy. */
  busy(wrapper: VueWrapper): boolean
}

// A refused action is the page's to report; here the app's error handler takes it quietly.
export const quietErrors = { config: { errorHandler: () => undefined } }

export const bodyButton = (label: string) => [...document.body.querySelectorAll('button')].find((b) => b.textContent?.trim() === label)!

export function describeOneAction(controls: Record<string, Control>): void {
  afterEach(() => {
    document.body.innerHTML = ''
  })

  describe.each(Object.entries(controls))('%s', (_name, control) => {
    it.each(['resolves', 'rejects'] as const)('acts once while its action runs, and again after it %s', async (outcome) => {
      let settle: () => void = () => {}
      const handler = vi.fn(
        () =>
          new Promise<void>((resolve, reject) => {
            settle = outcome === 'resolves' ? resolve : () => reject(new Error('refused'))
          }),
      )
      const wrapper = control.mount(handler)
      await control.press(wrapper)
      await control.press(wrapper)
      expect(handler).toHaveBeenCalledTimes(1)
      expect(control.busy(wrapper)).toBe(true)

      settle()
      await flushPromises()
      expect(control.busy(wrapper)).toBe(false)
      await control.press(wrapper)
      expect(handler).toHaveBeenCalledTimes(2)
      wrapper.unmount()
    })
  })
}
