// A test file whose second test ends the process: the third never runs.
import { it } from 'node:test'

it('passes', () => undefined)
it('exits', () => process.exit(0))
it('never runs', () => undefined)
