// The shared button inside every wrapper that hands its props to its child: the wrapper still opens, and the
// button's own click runs once, single-flight while its promise is unsettled.
import { enableAutoUnmount, flushPromises, mount } from '@vue/test-utils'
import { DialogContent, DialogPortal, DialogRoot, DialogTitle, DialogTrigger, TooltipProvider } from 'reka-ui'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { h, type VNode } from 'vue'
import UButton from './UButton.vue'
import UDropdownMenu from './UDropdownMenu.vue'
import UPopover from './UPopover.vue'
import UTooltip from './UTooltip.vue'

interface Wrapper {
  wrap(button: VNode): VNode
  /** What opens the wrapper: a tooltip opens on focus (a click closes it), the others on a click. */
  opensOn: 'focus' | 'click'
  shown(): boolean
}

const inBody = (selector: string) => document.body.querySelector(selector) !== null

const wrappers: Record<string, Wrapper> = {
  tooltip: {
    wrap: (button) => h(TooltipProvider, { delayDuration: 0 }, () => h(UTooltip, { text: 'Dark' }, () => button)),
    opensOn: 'focus',
    shown: () => inBody('[role="tooltip"]'),
  },
  popover: {
    wrap: (button) => h(UPopover, null, { default: () => button, content: () => h('p', { 'data-testid': 'popover-content' }, 'Dates') }),
    opensOn: 'click',
    shown: () => inBody('[data-testid="popover-content"]'),
  },
  'dropdown menu': {
    wrap: (button) => h(UDropdownMenu, { groups: [[{ label: 'Rename' }]] }, () => button),
    opensOn: 'click',
    shown: () => inBody('[role="menu"]'),
  },
  'dialog trigger': {
    wrap: (button) =>
      h(DialogRoot, null, () => [
        h(DialogTrigger, { asChild: true }, () => button),
        h(DialogPortal, null, () => h(DialogContent, { 'aria-describedby': undefined }, () => h(DialogTitle, null, () => 'Menu'))),
      ]),
    opensOn: 'click',
    shown: () => inBody('[role="dialog"]'),
  },
}

function mountIn(wrapper: Wrapper, onClick: () => unknown) {
  const mounted = mount({ render: () => wrapper.wrap(h(UButton, { label: 'Mode', onClick })) }, { attachTo: document.body })
  return mounted.get('button')
}

enableAutoUnmount(afterEach)

describe.each(Object.entries(wrappers))('a button with its own click inside a %s', (_name, wrapper) => {
  it('opens the wrapper and runs the click once', async () => {
    const onClick = vi.fn()
    const button = mountIn(wrapper, onClick)
    await button.trigger(wrapper.opensOn)
    await flushPromises()
    expect(wrapper.shown()).toBe(true)
    if (wrapper.opensOn !== 'click') await button.trigger('click')
    expect(onClick).toHaveBeenCalledTimes(1)
  })

  it('runs a click that answers a promise once until it settles', async () => {
    let settle: () => void = () => {}
    const onClick = vi.fn(() => new Promise<void>((resolve) => (settle = resolve)))
    const button = mountIn(wrapper, onClick)
    await button.trigger('click')
    await button.trigger('click')
    expect(onClick).toHaveBeenCalledTimes(1)
    settle()
    await flushPromises()
    await button.trigger('click')
    expect(onClick).toHaveBeenCalledTimes(2)
  })
})
