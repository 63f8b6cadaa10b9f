import { describe, expect, it } from 'vitest'
import { useColorMode } from './color-mode'

describe('colour mode', () => {
  it('cycles light, dark, system and back, storing the choice and setting the html class', () => {
    localStorage.setItem('nuxt-color-mode', 'light')
    const mode = useColorMode()
    mode.set('light')
    const seen: string[] = []
    for (let i = 0; i < 3; i++) {
      mode.next()
      seen.push(`${mode.preference.value}:${localStorage.getItem('nuxt-color-mode')}`)
    }
    expect(seen).toEqual(['dark:dark', 'system:system', 'light:light'])
    expect(document.documentElement.classList.contains('light')).toBe(true)
    mode.next()
    expect(document.documentElement.classList.contains('dark')).toBe(true)
    expect(document.documentElement.classList.contains('light')).toBe(false)
  })
})
