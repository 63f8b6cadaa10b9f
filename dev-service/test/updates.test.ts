import { describe, expect, it } from 'vitest'
import { call, useService } from './helpers.js'

let base = ''
useService((b) => (base = b))

const offer = (version: string, bytes = Buffer.from('package bytes')) =>
  call(base, '/__test/update-release', { method: 'POST', body: { version, platform: 'linux-x86_64', packageBase64: bytes.toString('base64') } })

// One service for the file, and its release outlives a reset: the cases run in order.
describe('update feed', () => {
  it('without a release names a version nothing is older than, instead of answering 404', async () => {
    const feed = await call(base, '/api/updates/latest.json')
    expect([feed.status, feed.body.version, feed.body.platforms]).toEqual([200, '0.0.0', {}])
  })

  it('offers a release under its file name, signed with a comment naming that file and version', async () => {
    expect((await offer('1.2.3')).status).toBe(200)
    const { platforms } = (await call(base, '/api/updates/latest.json')).body
    const { url, signature } = platforms['linux-x86_64']
    expect(new URL(url).pathname).toBe('/api/updates/larkwheel-1.2.3.tar.gz')
    const trusted = Buffer.from(signature, 'base64').toString().split('\n')[2]
    expect(trusted).toMatch(/^trusted comment: timestamp:\d+\tfile:larkwheel-1\.2\.3\.tar\.gz\tversion:1\.2\.3$/)

    const served = await fetch(`${base}/api/updates/larkwheel-1.2.3.tar.gz`)
    expect(Buffer.from(await served.arrayBuffer()).toString()).toBe('package bytes')
    expect((await fetch(`${base}/api/updates/larkwheel-1.2.2.tar.gz`)).status).toBe(404)
  })

  it('refuses a version that cannot name a file', async () => {
    expect((await offer('../1.2.3')).status).toBe(400)
  })
})
