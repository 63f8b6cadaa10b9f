// A test file whose tests were never registered (say, a loop over an empty table).
import { it } from 'node:test'

for (const name of [] as string[]) it(name, () => undefined)
