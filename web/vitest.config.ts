import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vitest/config'
import vue from '@vitejs/plugin-vue'
import { iconSubset } from './build/icon-subset'

// Dates in tests are read in UTC, whatever the machine says.
process.env.TZ = 'UTC'

const webRoot = fileURLToPath(new URL('.', import.meta.url))
const nodeByteFiles = ['timer/live/stream-connection.test.ts']

export default defineConfig({
  root: webRoot,
  plugins: [vue(), iconSubset(webRoot)],
  resolve: { alias: { '@': webRoot } },
  define: {
    __APP_VERSION__: JSON.stringify('0.2.7'),
    __GIT_COMMIT__: JSON.stringify('abc1234'),
    __API_BASE__: JSON.stringify('https://api.test'),
    __CLARITY_ID__: JSON.stringify('abcde12345'),
    __CLARITY_TAG_HOST__: JSON.stringify('https://tag.test'),
    __CLARITY_PLAYER_BASE__: JSON.stringify('https://player.test'),
    __SOURCE_REPOSITORY__: JSON.stringify('https://source.test/larkwheel'),
  },
  test: {
    environment: 'happy-dom',
    setupFiles: ['core/testing/setup.ts'],
    // Mounting the whole app is slow on a small, busy machine; 5 s would fail on the machine, not the code.
    // A hook (a mount before each test) has the same limit. Twice a wait's patience (core/testing/patience.ts),
    // so that a test ends with what it waited for, not with the limit cutting its wait short.
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // Each file gets a fresh context in a worker that stays: a process of its own per file spent about
    // two thirds of the suite's processor time starting up and loading the page environment.
    // A file that hands bytes to Node's own stream and fetch classes keeps a process of its own: in a
    // context, its byte arrays are not the ones Node's classes take.
    projects: [
      { extends: true, test: { name: 'web', pool: 'vmForks', include: ['**/*.test.ts'], exclude: [...nodeByteFiles, 'dist/**', 'node_modules/**'] } },
      { extends: true, test: { name: 'web-process', pool: 'forks', include: nodeByteFiles } },
    ],
  },
})
