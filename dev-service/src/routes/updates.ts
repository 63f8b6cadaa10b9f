// The update feed and its one package. A test control puts a release in place; the service signs
// it with its per-run key unless the control brings a signature of its own. Without a release the
// feed offers nothing newer than any build, as a real feed between releases does.
import { badRequest, HANDLED, notFound, str, type Router } from '../http.js'
import { makeSigningKey } from '../updateSigning.js'

interface Release {
  version: string
  file: string
  platform: string
  signature: string
  package: Buffer
}

const NOTHING_NEWER = { version: '0.0.0', notes: '', pub_date: '', platforms: {} }

export function updateRoutes(api: Router, controls: Router): void {
  const key = makeSigningKey()
  let release: Release | undefined

  // Packages are only ever offered over https: the service itself sits behind a TLS front in tests.
  api.get('/api/updates/latest.json', (ctx) => {
    if (!release) return NOTHING_NEWER
    const url = `https://${ctx.req.headers.host}/api/updates/${release.file}`
    return { version: release.version, notes: '', pub_date: '', platforms: { [release.platform]: { url, signature: release.signature } } }
  })
  api.get('/api/updates/:file', (ctx) => {
    if (!release || ctx.params.file !== release.file) throw notFound('No such update package')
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
    const version = str(body, 'version', { required: true, max: 50 })!
    if (!/^[0-9A-Za-z.+-]+$/.test(version)) throw badRequest('version must be a version number')
    const file = `larkwheel-${version}.tar.gz`
    release = {
      version,
      file,
      platform: str(body, 'platform', { required: true, max: 50 })!,
      signature: str(body, 'signature', { max: 10_000 }) ?? key.sign(bytes, { file, version }),
      package: bytes,
    }
    return { ok: true }
  })
}
