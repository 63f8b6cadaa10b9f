// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { isLightColor } from './color'

describe('isLightColor', () => {
  it.each([
    ['#ffffff', true],
    ['#808080', false],
    ['#ffff00', true],
    ['#000000', false],
    ['#a1a1a1', true],
    ['#a0a0a0', false],
  ])('%s is light: %s', (color, light) => {
    expect(isLightColor(color)).toBe(light)
  })
})
