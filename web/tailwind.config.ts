import { fileURLToPath } from 'node:url'
import type { Config } from 'tailwindcss'

const webRoot = fileURLToPath(new URL('.', import.meta.url))

/** A theme colour that keeps Tailwind's opacity modifiers working (bg-primary/10). */
const themed = (name: string) => `rgb(var(--ui-${name}-rgb) / <alpha-value>)`

export default {
  content: [`${webRoot}index.html`, `${webRoot}**/*.{vue,ts}`, `!${webRoot}dist/**`, `!${webRoot}**/*.test.ts`],
  darkMode: 'class',
  theme: {
    extend: {
      colors: {
        primary: themed('primary'),
        success: themed('success'),
        info: themed('info'),
        warning: themed('warning'),
        error: themed('error'),
        inverted: themed('bg-inverted'),
      },
      textColor: {
        default: themed('text'),
        muted: themed('text-muted'),
        dimmed: themed('text-dimmed'),
        toned: themed('text-toned'),
        highlighted: themed('text-highlighted'),
        inverted: themed('text-inverted'),
      },
      backgroundColor: {
        default: themed('bg'),
        muted: themed('bg-muted'),
        elevated: themed('bg-elevated'),
        accented: themed('bg-accented'),
      },
      borderColor: {
        DEFAULT: themed('border'),
        default: themed('border'),
        muted: themed('border-muted'),
        accented: themed('border-accented'),
      },
      ringColor: {
        default: themed('border'),
        accented: themed('border-accented'),
      },
      fontFamily: {
        sans: ['Outfit', 'Outfit Fallback', 'ui-sans-serif', 'system-ui', 'sans-serif'],
        mono: ['"JetBrains Mono"', 'JetBrains Mono Fallback', 'ui-monospace', 'monospace'],
      },
      zIndex: { popover: '50' },
      keyframes: {
        'pulse-soft': { '0%, 100%': { opacity: '1' }, '50%': { opacity: '0.4' } },
      },
      animation: {
        'pulse-soft': 'pulse-soft 2s ease-in-out infinite',
      },
    },
  },
} satisfies Config
