// The delete dialogs hold one action in flight like the controls they are made of.
import { flushPromises, mount } from '@vue/test-utils'
import { bodyButton, describeOneAction, quietErrors as global, type Control } from '../../core/testing/one-action'
import ListDeleteDialog from './ListDeleteDialog.vue'
import TypeNameDeleteDialog from './TypeNameDeleteDialog.vue'

const controls: Record<string, Control> = {
  "a delete dialog's confirm button": {
    mount: (handler) => mount(ListDeleteDialog, { props: { open: true, title: 'Delete tag', name: 'design', consequence: '', onConfirm: handler }, attachTo: document.body, global }),
    press: async () => {
      await flushPromises()
      bodyButton('Delete').click()
      await flushPromises()
    },
    busy: () => bodyButton('Delete').getAttribute('aria-busy') === 'true',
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

describeOneAction(controls)
