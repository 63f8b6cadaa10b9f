import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, type Ref } from 'vue'
import { mount } from '@vue/test-utils'
import { firstPaintAtLatestMs, useAfterFirstPaint } from './after-first-paint'

function mountWatcher(): Ref<boolean> {
  let painted: Ref<boolean> | undefined
  mount(defineComponent({ setup: () => ((painted = useAfterFirstPaint()), () => h('p', 'page')) }))
  return painted!
}

describe('useAfterFirstPaint', () => {
  let frameCallbacks: FrameRequestCallback[] = []
  /** Draws one frame: runs the callbacks asked for before it. */
  const drawFrame = () => frameCallbacks.splice(0).forEach((callback) => callback(0))

  beforeEach(() => {
    vi.useFakeTimers()
    frameCallbacks = []
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frameCallbacks.push(callback))
  })
  afterEach(() => {
    vi.unstubAllGlobals()
    vi.useRealTimers()
  })

  it('turns true once the frame with the first render is drawn, not as that frame begins', () => {
    const painted = mountWatcher()
    drawFrame()
    expect(painted.value).toBe(false)
    drawFrame()
    expect(painted.value).toBe(true)
  })

  it('turns true at last a moment later in a window that draws no frames', async () => {
    const painted = mountWatcher()
    await vi.advanceTimersByTimeAsync(firstPaintAtLatestMs - 1)
    expect(painted.value).toBe(false)
    await vi.advanceTimersByTimeAsync(1)
    expect(painted.value).toBe(true)
  })
})
