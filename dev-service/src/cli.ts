// The command line of the service, parsed into its options.
import { parseArgs } from 'node:util'
import { DEFAULT_PING_MS, type ServiceOptions } from './app.js'

const LOOPBACK = new Set(['127.0.0.1', 'localhost', '::1'])

export function parseCli(argv: string[]): ServiceOptions {
  const { values } = parseArgs({
    args: argv,
    options: {
      port: { type: 'string', default: '0' },
      host: { type: 'string', default: '127.0.0.1' },
      'test-mode': { type: 'boolean', default: false },
      demo: { type: 'boolean', default: false },
      static: { type: 'string' },
      'allow-origin': { type: 'string', multiple: true, default: [] },
      'ping-ms': { type: 'string', default: String(DEFAULT_PING_MS) },
      log: { type: 'boolean', default: false },
    },
    strict: true,
  })
  const port = Number(values.port)
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`--port must be 0 to 65535, not ${values.port}`)
  const pingMs = Number(values['ping-ms'])
  if (!Number.isInteger(pingMs) || pingMs < 10) throw new Error(`--ping-ms must be a whole number of at least 10`)
  const host = values.host === 'localhost' ? '127.0.0.1' : values.host
  if (!LOOPBACK.has(host)) throw new Error(`--host must be a loopback address (127.0.0.1 or ::1), not ${values.host}`)
  for (const origin of values['allow-origin']) {
    if (origin === '*' || !/^[a-z][a-z0-9+.-]*:\/\/[^/\s]+$/i.test(origin)) throw new Error(`--allow-origin needs an origin such as http://127.0.0.1:5173, not ${origin}`)
  }
  return {
    port,
    host,
    testMode: values['test-mode'],
    demo: values.demo,
    staticDir: values.static,
    allowOrigins: values['allow-origin'],
    pingMs,
    log: values.log,
  }
}
