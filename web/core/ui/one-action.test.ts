// The controls that write: a second click, Enter or submit while the first action's promise is unsettled
// does nothing; once it settles, either way, the control acts again.
import { flushPromises, mount } from '@vue/test-utils'
import { expect, it, vi } from 'vitest'
import { defineComponent, h, type PropType } from 'vue'
import { describeOneAction, quietErrors as global, type Control, type Handler } from '../testing/one-action'
import UButton from './UButton.vue'
import UDropdownMenu from './UDropdownMenu.vue'
import UForm from './UForm.vue'

const FormWithField = defineComponent({
  props: { onSubmit: { type: Function as PropType<Handler>, required: true } },
  setup: (props) => () => h(UForm, { onSubmit: props.onSubmit }, () => [h('input'), h(UButton, { type: 'submit', label: 'Save' })]),
})
const mountForm = (handler: Handler) => mount(FormWithField, { props: { onSubmit: handler }, attachTo: document.body, global })

const menuItem = () => document.body.querySelector<HTMLElement>('[role="menuitem"]')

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
}

describeOneAction(controls)

it('a handler that answers no promise leaves the button free at once', async () => {
  const handler = vi.fn()
  const wrapper = mount(UButton, { props: { label: 'Open', onClick: handler } })
  await wrapper.get('button').trigger('click')
  await wrapper.get('button').trigger('click')
  expect(handler).toHaveBeenCalledTimes(2)
})
