import { fileURLToPath } from 'node:url'
import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'
import { buildIdentity } from './build/build-identity'
import { contentPolicyOfBuild } from './build/content-policy'
import { iconSubset } from './build/icon-subset'
import { routeShells } from './build/route-shells'

const webRoot = fileURLToPath(new URL('.', import.meta.url))
const build = buildIdentity(fileURLToPath(new URL('..', import.meta.url)))
const apiBase = process.env.LARKWHEEL_API_BASE ?? ''
const clarityTagHost = process.env.LARKWHEEL_CLARITY_TAG_HOST ?? ''

export default defineConfig({
  root: webRoot,
  base: '/',
  plugins: [vue(), iconSubset(webRoot), routeShells(), contentPolicyOfBuild({ apiBase, tagHost: clarityTagHost })],
  define: {
    __APP_VERSION__: JSON.stringify(build.version),
    __GIT_COMMIT__: JSON.stringify(build.commit),
    __API_BASE__: JSON.stringify(apiBase),
    __CLARITY_ID__: JSON.stringify(process.env.LARKWHEEL_CLARITY_ID ?? ''),
    __CLARITY_TAG_HOST__: JSON.stringify(clarityTagHost),
    __CLARITY_PLAYER_BASE__: JSON.stringify(process.env.LARKWHEEL_CLARITY_PLAYER_BASE ?? ''),
    __SOURCE_REPOSITORY__: JSON.stringify(process.env.LARKWHEEL_SOURCE_REPOSITORY ?? ''),
  },
  resolve: { alias: { '@': webRoot } },
  build: {
    target: ['chrome102', 'safari16'],
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: '_app',
    rollupOptions: {
      // zod's sources carry "@__PURE__" comments where Rollup cannot use them; it drops them and
      // says so for each, pages of noise on every build.
      onwarn(warning, warn) {
        if (warning.code === 'INVALID_ANNOTATION' && /[\\/]node_modules[\\/]zod[\\/]/.test(warning.id ?? '')) return
        warn(warning)
      },
      output: {
        assetFileNames: (info) =>
          /\.woff2?$/.test(info.names?.[0] ?? '') ? '_fonts/[hash][extname]' : '_app/[hash][extname]',
        chunkFileNames: '_app/[hash].js',
        entryFileNames: '_app/[hash].js',
      },
    },
  },
})
