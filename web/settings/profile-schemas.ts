// What the profile and password forms accept before anything is sent.
import { z } from 'zod'
import { characterCount } from '../core/character-count'

export const profileSchema = z.object({
  name: z
    .string()
    .min(1, 'Name is required')
    .refine((name) => characterCount(name) <= 100, 'Name may have at most 100 characters'),
  email: z.string().email('Please enter a valid email'),
})

export const passwordChangeSchema = z
  .object({
    currentPassword: z.string().min(1, 'Current password is required'),
    newPassword: z.string().min(8, 'Password must be at least 8 characters'),
    confirmPassword: z.string().min(1, 'Please confirm your new password'),
  })
  .refine((values) => values.newPassword === values.confirmPassword, {
    message: 'Passwords do not match',
    path: ['confirmPassword'],
    // Also when another field fails, so that every message shows at once.
    when: (payload) => {
      const value = payload.value as { newPassword?: unknown; confirmPassword?: unknown }
      return typeof value.newPassword === 'string' && typeof value.confirmPassword === 'string'
    },
  })
