// Minisign keys and signatures made in memory: a key per run signs the update packages the
// service offers, so no secret key ever lives in the repository.
import { createHash, generateKeyPairSync, randomBytes, sign, type KeyObject } from 'node:crypto'

export interface SigningKey {
  /** Base64 of the minisign public-key file, as the shell is configured with it. */
  publicKeyFile: string
  /** Base64 of the minisign signature file over `bytes`. */
  sign(bytes: Buffer): string
}

const b64 = (bytes: Buffer) => bytes.toString('base64')

export function makeSigningKey(): SigningKey {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519')
  const keyId = randomBytes(8)
  const rawPublic = publicKey.export({ format: 'der', type: 'spki' }).subarray(-32)
  const publicKeyFile = `untrusted comment: minisign public key\n${b64(Buffer.concat([Buffer.from('Ed'), keyId, rawPublic]))}\n`
  return { publicKeyFile: b64(Buffer.from(publicKeyFile)), sign: (bytes) => signatureFile(bytes, keyId, privateKey) }
}

function signatureFile(bytes: Buffer, keyId: Buffer, privateKey: KeyObject): string {
  const prehash = createHash('blake2b512').update(bytes).digest()
  const signature = sign(null, prehash, privateKey)
  const trusted = 'trusted comment: timestamp:0\tfile:package.tar.gz'
  const global = sign(null, Buffer.concat([signature, Buffer.from(trusted.slice('trusted comment: '.length))]), privateKey)
  const text = ['untrusted comment: signature from a key made for this run', b64(Buffer.concat([Buffer.from('ED'), keyId, signature])), trusted, b64(global)].join('\n')
  return b64(Buffer.from(`${text}\n`))
}
