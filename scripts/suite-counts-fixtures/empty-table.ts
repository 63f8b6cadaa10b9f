// A test file whose tests sit in groups over an empty table, one group inside another: none runs.
import { describe, it } from 'node:test'

describe('a group', () => {
  describe('an inner group', () => {
    for (const name of [] as string[]) it(name, () => undefined)
  })
})
