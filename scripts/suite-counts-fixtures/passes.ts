// A test file that passes, run beside the others.
import { it } from 'node:test'

it('passes', () => undefined)
