// What a bug report must hold before it is sent.
import { z } from 'zod'

export const MAX_DESCRIPTION = 2000

export const bugReportSchema = z.object({
  description: z.string().min(1, 'Description is required').max(MAX_DESCRIPTION),
  pageUrl: z.string(),
})
