import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import { createAutosave, useAutosave, type AutosaveState, type SaveMode } from './use-autosave'

function hideDocument(): void {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' })
  document.dispatchEvent(new Event('visibilitychange'))
}

// A scenario is a script of steps; the save records the working copy's version at the moment it runs
// and stays pending until a step settles it; `keepalive` lists the versions sent as the page went away.
type Step =
  | ['change']
  | ['wait', number]
  | ['resolve']
  | ['reject']
  | ['flush']
  | ['retry']
  | ['dispose']
  | ['abandon']
  | ['leave']
  | ['keepalive', number[]]
  | ['lost', number]
  | ['pending', boolean]
  | ['saves', number[]]
  | ['status', AutosaveState]

const scenarios: Array<[string, Step[]]> = [
  [
    'three quick changes make one save of the last state, "saved" turns idle 2 s later',
    [['change'], ['wait', 200], ['change'], ['wait', 200], ['change'], ['wait', 599], ['saves', []], ['status', 'idle'],
     ['wait', 1], ['saves', [3]], ['status', 'saving'], ['resolve'], ['status', 'saved'], ['wait', 1999], ['status', 'saved'], ['wait', 1], ['status', 'idle']],
  ],
  [
    'a change during a save is saved right after it, and "saved" shows only then',
    [['change'], ['wait', 600], ['saves', [1]], ['change'], ['change'], ['wait', 600], ['saves', [1]], ['resolve'],
     ['saves', [1, 3]], ['status', 'saving'], ['resolve'], ['status', 'saved'], ['wait', 5000], ['saves', [1, 3]]],
  ],
  [
    'a failure shows "error"; the next change clears it and saves after the delay',
    [['change'], ['wait', 600], ['reject'], ['status', 'error'], ['wait', 5000], ['saves', [1]], ['change'], ['status', 'idle'],
     ['wait', 599], ['saves', [1]], ['wait', 1], ['saves', [1, 2]], ['resolve'], ['status', 'saved']],
  ],
  [
    'retry after a failure saves the whole copy at once',
    [['change'], ['wait', 600], ['reject'], ['retry'], ['saves', [1, 1]], ['status', 'saving'], ['resolve'], ['status', 'saved']],
  ],
  [
    'flush 200 ms after a change saves at once and not again after the delay',
    [['change'], ['wait', 200], ['flush'], ['saves', [1]], ['resolve'], ['wait', 5000], ['saves', [1]]],
  ],
  [
    'a follow-up save that fails keeps "error" when the delay of its change runs out',
    [['change'], ['wait', 600], ['change'], ['wait', 100], ['resolve'], ['saves', [1, 2]], ['reject'], ['status', 'error'],
     ['wait', 5000], ['saves', [1, 2]], ['status', 'error']],
  ],
  ['flush with nothing pending saves nothing', [['flush'], ['wait', 5000], ['saves', []], ['status', 'idle']]],
  [
    'flush during a save waits for it instead of starting another',
    [['change'], ['wait', 600], ['flush'], ['saves', [1]], ['resolve'], ['saves', [1]], ['status', 'saved']],
  ],
  ['the end of the screen saves a pending change once', [['change'], ['wait', 100], ['dispose'], ['saves', [1]], ['resolve'], ['wait', 5000], ['saves', [1]]]],
  ['the end of the screen with nothing pending saves nothing', [['change'], ['wait', 600], ['resolve'], ['dispose'], ['wait', 5000], ['saves', [1]], ['lost', 0]]],
  [
    'a last save that fails after the end of the screen is told as lost',
    [['change'], ['wait', 100], ['dispose'], ['saves', [1]], ['lost', 0], ['reject'], ['lost', 1]],
  ],
  ['a failure still shown when the screen ends is told as lost', [['change'], ['wait', 600], ['reject'], ['lost', 0], ['dispose'], ['lost', 1]]],
  [
    'abandoning a failed change leaves nothing pending and nothing to save',
    [['change'], ['wait', 600], ['pending', true], ['reject'], ['abandon'], ['status', 'idle'], ['pending', false], ['flush'], ['wait', 5000], ['saves', [1]], ['status', 'idle']],
  ],
  ['abandoning gives up nothing while no save failed', [['change'], ['abandon'], ['wait', 600], ['saves', [1]], ['resolve'], ['status', 'saved']]],
  [
    'a change waiting for its pause is sent at once as the page goes away, and not again after the pause',
    [['change'], ['wait', 100], ['leave'], ['keepalive', [1]], ['resolve'], ['wait', 5000], ['saves', [1]]],
  ],
  [
    'a save in flight as the page goes away is sent again with the newest copy',
    [['change'], ['wait', 600], ['change'], ['leave'], ['saves', [1, 2]], ['keepalive', [2]]],
  ],
  ['a save in flight as the page goes away may be cut off: it is sent again', [['change'], ['wait', 600], ['leave'], ['saves', [1, 1]], ['keepalive', [1]]]],
  ['nothing pending sends nothing as the page goes away', [['change'], ['wait', 600], ['resolve'], ['leave'], ['saves', [1]], ['keepalive', []]]],
  [
    'a send as the page goes away that fails leaves the change pending for the next flush',
    [['change'], ['leave'], ['reject'], ['flush'], ['saves', [1, 1]], ['keepalive', [1]]],
  ],
]

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  // Back to the document's own visibility.
  delete (document as { visibilityState?: unknown }).visibilityState
})

describe('createAutosave', () => {
  it.each(scenarios)('%s', async (_name, steps) => {
    let version = 0
    const saves: number[] = []
    const keepalive: number[] = []
    const pending: Array<{ resolve: () => void; reject: (e: Error) => void }> = []
    let lost = 0
    const autosave = createAutosave(
      (mode) => {
        saves.push(version)
        if (mode.keepalive) keepalive.push(version)
        return new Promise<void>((resolve, reject) => pending.push({ resolve, reject }))
      },
      { onLost: () => (lost += 1) },
    )
    for (const step of steps) {
      const where = JSON.stringify(step)
      if (step[0] === 'change') {
        version += 1
        autosave.trigger()
      } else if (step[0] === 'wait') await vi.advanceTimersByTimeAsync(step[1])
      else if (step[0] === 'resolve') pending.shift()!.resolve()
      else if (step[0] === 'reject') pending.shift()!.reject(new Error('refused'))
      else if (step[0] === 'flush') void autosave.flush()
      else if (step[0] === 'retry') void autosave.retry()
      else if (step[0] === 'dispose') autosave.dispose()
      else if (step[0] === 'abandon') autosave.abandon()
      else if (step[0] === 'leave') autosave.leavePage()
      else if (step[0] === 'keepalive') expect(keepalive, where).toEqual(step[1])
      else if (step[0] === 'lost') expect(lost, where).toBe(step[1])
      else if (step[0] === 'pending') expect(autosave.pending(), where).toBe(step[1])
      else if (step[0] === 'saves') expect(saves, where).toEqual(step[1])
      else expect(autosave.status.value, where).toBe(step[1])
      await flushPromises()
    }
  })
})

describe('useAutosave on a routed screen', () => {
  async function mountScreen() {
    const save = vi.fn((_mode: SaveMode) => Promise.resolve())
    let trigger = () => {}
    const Screen = defineComponent({
      setup() {
        trigger = useAutosave(save).trigger
        return () => h('p', 'screen')
      },
    })
    const router = createRouter({
      history: createMemoryHistory(),
      routes: [
        { path: '/', component: Screen },
        { path: '/elsewhere', component: { render: () => h('p', 'elsewhere') } },
      ],
    })
    await router.push('/')
    const wrapper = mount(defineComponent({ render: () => h(RouterView) }), { global: { plugins: [router] } })
    await flushPromises()
    trigger()
    await vi.advanceTimersByTimeAsync(200)
    return { save, router, wrapper }
  }

  it('saves a pending change as soon as the route is left, before the next screen opens', async () => {
    const { save, router } = await mountScreen()
    let savesWhenLeaving = -1
    router.beforeResolve(() => {
      savesWhenLeaving = save.mock.calls.length
    })
    await router.push('/elsewhere')
    expect(savesWhenLeaving).toBe(1)
    await vi.advanceTimersByTimeAsync(5000)
    expect(save).toHaveBeenCalledTimes(1)
  })

  it.each([
    ['closed or reloaded', () => window.dispatchEvent(new Event('pagehide')), true],
    ['hidden', () => hideDocument(), false],
  ])('saves a pending change at once when the window is %s', async (_name, leave, keepalive) => {
    const { save } = await mountScreen()
    leave()
    expect(save.mock.calls).toEqual([[{ keepalive }]])
    await vi.advanceTimersByTimeAsync(5000)
    expect(save).toHaveBeenCalledTimes(1)
  })

  it('saves a pending change once when the screen ends', async () => {
    const { save, wrapper } = await mountScreen()
    wrapper.unmount()
    await flushPromises()
    expect(save).toHaveBeenCalledTimes(1)
    await vi.advanceTimersByTimeAsync(5000)
    expect(save).toHaveBeenCalledTimes(1)
  })
})
