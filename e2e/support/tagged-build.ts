// The web app built with an analytics tag host, for the browser test of the tag. scripts/build.sh
// builds it once, beside the main build: `npx tsx e2e/support/tagged-build.ts`.
import { fileURLToPath, pathToFileURL } from 'node:url'

/** Never resolved: the test answers it in the browser. */
export const TAG_HOST = 'http://analytics-tag.test'
export const TAG_PROJECT = 'stub-project'
export const TAGGED_BUILD = fileURLToPath(new URL('../../build/web-tagged', import.meta.url))

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  // The build reads its settings from the environment.
  process.env.LARKWHEEL_CLARITY_TAG_HOST = TAG_HOST
  process.env.LARKWHEEL_CLARITY_ID = TAG_PROJECT
  const { build } = await import('vite')
  await build({
    configFile: fileURLToPath(new URL('../../web/vite.config.ts', import.meta.url)),
    build: { outDir: TAGGED_BUILD, emptyOutDir: true },
    logLevel: 'error',
  })
}
