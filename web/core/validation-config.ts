// Schemas check values without compiling code at run time: the pages' content policy allows no eval, and
// zod's probe for it would be reported as refused. Imported first, before any schema is used.
import { config } from 'zod'

config({ jitless: true })
