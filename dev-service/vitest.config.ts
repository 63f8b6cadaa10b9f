import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'

// Days are bucketed in the process time zone: the suite pins it.
process.env.TZ = 'UTC'

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  test: {
    include: ['test/**/*.test.ts'],
    environment: 'node',
    // The limit ends a test that hangs; it does not judge speed: a test over 10,000 entries takes many
    // times its usual seconds on a machine busy with other work.
    testTimeout: 60_000,
    hookTimeout: 60_000,
    env: { TZ: 'UTC' },
  },
})
