// Minisign keys and signatures made in memory: a key per run signs the update packages the
// service offers, so no secret key ever lives in the repository.
import { createHash, generateKeyPairSync, randomBytes, sign, type KeyObject } from 'node:crypto'

/** What a signature vouches the package is: the shell installs it only as this file and version. */
export interface SignedRelease {
  file: string
  version: string
}

export interface SigningKey {
  /** Base64 of the minisign public-key file, as the shell is configured with it. */
  publicKeyFile: string
  /** Base64 of the minisign signature file over `bytes`, its trusted comment naming `release`. */
  sign(bytes: Buffer, release: SignedRelease): string
}

const b64 = (bytes: Buffer) => bytes.toString('base64')

export function makeSigningKey(): SigningKey {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519')
  const keyId = randomBytes(8)
  const rawPublic = publicKey.export({ format: 'der', type: 'spki' }).subarray(-32)
  const publicKeyFile = `untrusted comment: minisign public key\n${b64(Buffer.concat([Buffer.from('Ed'), keyId, rawPublic]))}\n`
  return { publicKeyFile: b64(Buffer.from(publicKeyFile)), sign: (bytes, release) => signatureFile(bytes, release, keyId, privateKey) }
}

/** The trusted comment the shell reads: tab-separated "key:value" fields. */
function releaseComment({ file, version }: SignedRelease): string {
  return `timestamp:${Math.floor(Date.now() / 1000)}\tfile:${file}\tversion:${version}`
}

function signatureFile(bytes: Buffer, release: SignedRelease, keyId: Buffer, privateKey: KeyObject): string {
  const prehash = createHash('blake2b512').update(bytes).digest()
  const signature = sign(null, prehash, privateKey)
  const trusted = releaseComment(release)
  const global = sign(null, Buffer.concat([signature, Buffer.from(trusted)]), privateKey)
  const text = ['untrusted comment: signature from a key made for this run', b64(Buffer.concat([Buffer.from('ED'), keyId, signature])), `trusted comment: ${trusted}`, b64(global)].join('\n')
  return b64(Buffer.from(`${text}\n`))
}
