import { createHash } from 'node:crypto'
import { describe, expect, it } from 'vitest'
import { contentPolicyFile, inlineScripts, originOf } from './content-policy'

describe('inlineScripts', () => {
  it.each([
    ['an inline script', '<head><script>var a = 1</script></head>', ['var a = 1']],
    ['a script with a source is not inline', '<script type="module" crossorigin src="/_app/a.js"></script>', []],
    ['attributes and capitals', '<SCRIPT type="text/javascript">\n  x()\n</SCRIPT >', ['\n  x()\n']],
    ['each of several, in order', '<script>a()</script><p>text</p><script>b()</script>', ['a()', 'b()']],
    ['an empty one still counts', '<script></script>', ['']],
    ['none', '<html><body>no scripts</body></html>', []],
  ])('%s', (_, html, expected) => {
    expect(inlineScripts(html)).toEqual(expected)
  })
})

describe('originOf', () => {
  it.each([
    ['http://127.0.0.1:9/api/', 'http://127.0.0.1:9'],
    ['https://api.example.test', 'https://api.example.test'],
    ['', ''],
    ['/api', ''],
    ['ftp://files.test', ''],
    ['javascript:alert(1)', ''],
  ])('%s → %s', (address, expected) => {
    expect(originOf(address)).toBe(expected)
  })
})

describe('contentPolicyFile', () => {
  const theme = "\n  document.documentElement.classList.add('dark')\n"
  const html = `<head><meta charset="utf-8"><script>${theme}</script><script type="module" src="/_app/x.js"></script></head>`
  const file = contentPolicyFile(html, { apiBase: 'http://api.test:8080/base', tagHost: 'https://tag.test/' })
  const directive = (policy: string, name: string) => policy.split('; ').find((d) => d.startsWith(`${name} `))

  it('hashes the inline script as the browser does: sha256 of its text, base64', () => {
    const hash = createHash('sha256').update(theme).digest('base64')
    expect(directive(file.shell, 'script-src')).toBe(`script-src 'self' 'sha256-${hash}'`)
  })

  it('names the build’s service and leaves room for the one a server points pages at', () => {
    expect(file.service).toBe('http://api.test:8080')
    expect(directive(file.shell, 'connect-src')).toBe("connect-src 'self' {service}")
  })

  it('lets the analytics tag load in a browser, never in the shell', () => {
    expect(directive(file.browser, 'script-src')).toMatch(/^script-src 'self' 'sha256-[^']+' https:\/\/tag\.test$/)
    expect(directive(file.browser, 'connect-src')).toBe("connect-src 'self' {service} https://tag.test")
    expect(file.shell).not.toContain('tag.test')
  })

  it('keeps frame-ancestors to the header: a <meta> element cannot carry it', () => {
    expect(directive(file.browser, 'frame-ancestors')).toBe("frame-ancestors 'self'")
    expect(directive(file.shell, 'frame-ancestors')).toBeUndefined()
  })

  it.each([
    ['object-src', "object-src 'none'"],
    ['img-src', "img-src 'self' data: blob:"],
    ['font-src', "font-src 'self' data:"],
    ['frame-src', "frame-src 'self'"],
    ['base-uri', "base-uri 'self'"],
    ['form-action', "form-action 'self'"],
  ])('%s in both', (name, expected) => {
    expect(directive(file.shell, name)).toBe(expected)
    expect(directive(file.browser, name)).toBe(expected)
  })
})
