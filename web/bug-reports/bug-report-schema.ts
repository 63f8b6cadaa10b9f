// What a bug report must hold before it is sent.
import { z } from 'zod'

export const MAX_DESCRIPTION = 2000

export const bugReportSchema = z.object({
  // Blanks alone describe nothing, and the service refuses them too.
  description: z
    .string()
    .max(MAX_DESCRIPTION)
    .refine((text) => text.trim() !== '', 'Description is required'),
  pageUrl: z.string(),
})
