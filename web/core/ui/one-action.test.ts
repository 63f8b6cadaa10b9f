// The controls that write: a second click, Enter or submit while the first action's promise is unsettled
// does nothing; once it settles, either way, the control acts again.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, type PropType } from 'vue'
import ListDeleteDialog from '../../catalogue/shared/ListDeleteDialog.vue'
import TypeNameDeleteDialog from '../../catalogue/shared/TypeNameDeleteDialog.vue'
import UButton from './UButton.vue'
import UDropdownMenu from './UDropdownMenu.vue'
import UForm from './UForm.vue'

type Handler = () => unknown

interface Control {
  mount(handler: Handler): VueWrapper
  /** One press as the browser delivers it: a click (also what Enter on a focused button sends) or a submit. */
  press(wrapper: VueWrapper): Promise<void>
  /** Whether the control says it is busy. */
  busy(wrapper: VueWrapper): boolean
}

// A refused action is the page's to report; here the app's error handler takes it quietly.
const global = { config: { errorHandler: () => undefined } }

const FormWithField = defineComponent({
  props: { onSubmit: { type: Function as PropType<Handler>, required: true } },
  setup: (props) => () => h(UForm, { onSubmit: props.onSubmit }, () => [h('input'), h(UButton, { type: 'submit', label: 'Save' })]),
})
const mountForm = (handler: Handler) => mount(FormWithField, { props: { onSubmit: handler }, attachTo: document.body, global })

const menuItem = () => document.body.querySelector<HTMLElement>('[role="menuitem"]')
const bodyButton = (label: string) => [...document.body.querySelectorAll('button')].find((b) => b.textContent?.trim() === label)!

const controls: Record<string, Control> = {
  'a button': {
    mount: (handler) => mount(UButton, { props: { label: 'Remove', onClick: handler }, global }),
    press: (wrapper) => wrapper.get('button').trigger('click'),
    busy: (wrapper) => wrapper.get('button').attributes('aria-busy') === 'true',
  },
  'a form (Enter in its field)': {
    mount: (handler) => mountForm(handler),
    press: (wrapper) => wrapper.get('form').trigger('submit'),
    busy: (wrapper) => wrapper.get('button[type="submit"]').attributes('aria-busy') === 'true',
  },
  "a form's submit button": {
    mount: (handler) => mountForm(handler),
    press: async (wrapper) => {
      // A click on a submit button submits its form unless the click's default is prevented.
      const button = wrapper.get('button[type="submit"]')
      const click = new MouseEvent('click', { bubbles: true, cancelable: true })
      button.element.dispatchEvent(click)
      if (!click.defaultPrevented) await wrapper.get('form').trigger('submit')
    },
    busy: (wrapper) => wrapper.get('button[type="submit"]').attributes('aria-busy') === 'true',
  },
  "a delete dialog's confirm button": {
    mount: (handler) => mount(ListDeleteDialog, { props: { open: true, title: 'Delete tag', name: 'design', consequence: '', onConfirm: handler }, attachTo: document.body, global }),
    press: async () => {
      await flushPromises()
      bodyButton('Delete').click()
      await flushPromises()
    },
    busy: () => bodyButton('Delete').getAttribute('aria-busy') === 'true',
  },
  'a menu choice': {
    mount: (handler) =>
      mount(UDropdownMenu, {
        props: { groups: [[{ label: 'Enable', onSelect: handler }]] },
        slots: { default: () => h('button', { type: 'button' }, 'Actions') },
        attachTo: document.body,
        global,
      }),
    press: async (wrapper) => {
      if (!menuItem()) await wrapper.get('button').trigger('keydown', { key: 'Enter' })
      await flushPromises()
      menuItem()!.click()
      await flushPromises()
    },
    // The menu closes with a choice; the one reopened while the choice runs offers it disabled.
    busy: () => menuItem()?.hasAttribute('data-disabled') ?? false,
  },
  'Enter in the name field of a type-to-delete dialog': {
    mount: (handler) =>
      mount(TypeNameDeleteDialog, {
        props: { open: true, title: 'Delete project', text: '', name: 'Site', confirmLabel: 'Delete project', onConfirm: handler },
        attachTo: document.body,
        global,
      }),
    press: async () => {
      await flushPromises()
      const field = document.body.querySelector('input')!
      if (field.value !== 'Site') {
        field.value = 'Site'
        field.dispatchEvent(new Event('input'))
        await flushPromises()
      }
      field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }))
      await flushPromises()
    },
    busy: () => bodyButton('Delete project').getAttribute('aria-busy') === 'true',
  },
}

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

it('a handler that answers no promise leaves the button free at once', async () => {
  const handler = vi.fn()
  const wrapper = mount(UButton, { props: { label: 'Open', onClick: handler } })
  await wrapper.get('button').trigger('click')
  await wrapper.get('button').trigger('click')
  expect(handler).toHaveBeenCalledTimes(2)
})
