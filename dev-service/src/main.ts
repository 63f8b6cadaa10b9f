// Command line: tsx dev-service/src/main.ts [--port N] [--host 127.0.0.1] [--test-mode] [--demo]
//   [--static <dir>] [--allow-origin <origin>]... [--ping-ms N] [--log]
import { createService, type ServiceOptions } from './app.js'
import { parseCli } from './cli.js'
import { DEMO_EMAIL, DEMO_PASSWORD, seedDemo } from './demo.js'

async function main(): Promise<void> {
  let options: ServiceOptions
  try {
    options = parseCli(process.argv.slice(2))
  } catch (err) {
    process.stderr.write(`${(err as Error).message}\n`)
    process.exit(2)
  }
  const service = createService(options)
  if (options.demo) await seedDemo(service.store)
  const url = await service.listen()
  process.stdout.write(`listening ${url}\n`)
  if (options.demo) process.stdout.write(`demo account: ${DEMO_EMAIL} / ${DEMO_PASSWORD}\n`)
  if (options.testMode) process.stderr.write('test mode: controls under /__test/ are on\n')
  const stop = () => {
    service.close().then(() => process.exit(0))
  }
  process.on('SIGINT', stop)
  process.on('SIGTERM', stop)
}

main().catch((err: unknown) => {
  process.stderr.write(`${err instanceof Error ? err.message : String(err)}\n`)
  process.exit(1)
})
