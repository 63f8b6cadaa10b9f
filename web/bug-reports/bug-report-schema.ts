// What a bug report must hold before it is sent.
import { z } from 'zod'
import { characterCount } from '../core/character-count'

export const MAX_DESCRIPTION = 2000

export const bugReportSchema = z.object({
  // Blanks alone describe nothing, and the service refuses them too.
  description: z
    .string()
    .refine((text) => characterCount(text) <= MAX_DESCRIPTION, `Description may have at most ${MAX_DESCRIPTION} characters`)
    .refine((text) => text.trim() !== '', 'Description is required'),
  pageUrl: z.string(),
})
