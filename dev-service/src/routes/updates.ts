// The update feed and its one package. A test control puts a release in place; the service signs
// it with its per-run key unless the control brings a signature of its own.
import { badRequest, HANDLED, notFound, str, type Router } from '../http.js'
import { makeSigningKey } from '../updateSigning.js'

interface Release {
  version: string
  platform: string
  signature: string
  package: Buffer
}

export function updateRoutes(api: Router, controls: Router): void {
  const key = makeSigningKey()
  let release: Release | undefined

  // Packages are only ever offered over https: the service itself sits behind a TLS front in tests.
  api.get('/api/updates/latest.json', (ctx) => {
    if (!release) throw notFound('No update is offered')
    const url = `https://${ctx.req.headers.host}/api/updates/package.tar.gz`
    return { version: release.version, notes: '', pub_date: '', platforms: { [release.platform]: { url, signature: release.signature } } }
  })
  api.get('/api/updates/package.tar.gz', (ctx) => {
    if (!release) throw notFound('No update is offered')
    ctx.res.writeHead(200, { 'content-type': 'application/gzip', 'content-length': release.package.length })
    ctx.res.end(release.package)
    return HANDLED
  })

  controls.get('/__test/update-key', () => ({ publicKey: key.publicKeyFile }))
  controls.post('/__test/update-release', async (ctx) => {
    const body = await ctx.body()
    const packageBase64 = str(body, 'packageBase64', { required: true, max: 9_000_000 })!
    const bytes = Buffer.from(packageBase64, 'base64')
    if (bytes.length === 0) throw badRequest('packageBase64 must hold the package')
    release = {
      version: str(body, 'version', { required: true, max: 50 })!,
      platform: str(body, 'platform', { required: true, max: 50 })!,
      signature: str(body, 'signature', { max: 10_000 }) ?? key.sign(bytes),
      package: bytes,
    }
    return { ok: true }
  })
}
