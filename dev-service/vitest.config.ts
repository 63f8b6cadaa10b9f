import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'

// Days are bucketed in the process time zone: the suite pins it.
process.env.TZ = 'UTC'

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  test: {
    include: ['test/**/*.test.ts'],
    environment: 'node',
    testTimeout: 15_000,
    hookTimeout: 15_000,
    env: { TZ: 'UTC' },
  },
})
