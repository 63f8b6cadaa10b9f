import { afterEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick, type Ref } from 'vue'
import { mount } from '@vue/test-utils'
import { firstPaintAtLatestMs, useAfterFirstPaint } from './after-first-paint'

function mountWatcher(): Ref<boolean> {
  let painted: Ref<boolean> | undefined
  mount(defineComponent({ setup: () => ((painted = useAfterFirstPaint()), () => h('p', 'page')) }))
  return painted!
}

/** A stand-in for the browser's paint timing: `paint(name)` reports one paint entry. */
function fakePaintTiming() {
  const observers: ((names: string[]) => void)[] = []
  class FakeObserver {
    static supportedEntryTypes = ['paint']
    constructor(private readonly callback: (list: { getEntriesByName: (n: string) => unknown[] }, o: FakeObserver) => void) {}
    observe() {
      observers.push((names) => this.callback({ getEntriesByName: (n) => names.filter((name) => name === n) }, this))
    }
    disconnect() {
      observers.length = 0
    }
  }
  vi.stubGlobal('PerformanceObserver', FakeObserver)
  return { paint: (name: string) => observers.forEach((report) => report([name])) }
}

describe('useAfterFirstPaint', () => {
  afterEach(() => {
    vi.unstubAllGlobals()
    vi.useRealTimers()
  })

  it('turns true at the first contentful paint, not at a paint of colour only', async () => {
    const timing = fakePaintTiming()
    const painted = mountWatcher()
    await nextTick()
    timing.paint('first-paint')
    expect(painted.value).toBe(false)
    timing.paint('first-contentful-paint')
    expect(painted.value).toBe(true)
  })

  it('turns true at last a moment later on a page that never reports a contentful paint', async () => {
    vi.useFakeTimers()
    fakePaintTiming()
    const painted = mountWatcher()
    await vi.advanceTimersByTimeAsync(firstPaintAtLatestMs - 1)
    expect(painted.value).toBe(false)
    await vi.advanceTimersByTimeAsync(1)
    expect(painted.value).toBe(true)
  })
})
