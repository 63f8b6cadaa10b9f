// A test file whose second test never ends (a timer keeps its process alive).
import { it } from 'node:test'

it('passes', () => undefined)
it('hangs', () => new Promise(() => setInterval(() => undefined, 1000)))
