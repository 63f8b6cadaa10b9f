// A test file whose setup never ends: no test of it starts, only the file's limit ends it.
import { before, describe, it } from 'node:test'

describe('a group', () => {
  before(() => new Promise(() => setInterval(() => undefined, 1000)))
  it('never starts', () => undefined)
})
