// What the sign-in forms accept before anything is sent.
import { z } from 'zod'

const email = z.string().email('Please enter a valid email')
const newPassword = z.string().min(8, 'Password must be at least 8 characters')
const confirmPassword = z.string().min(1, 'Please confirm your password')

function withMatchingPasswords<T extends z.ZodObject<{ password: z.ZodString; confirmPassword: z.ZodString }>>(schema: T) {
  return schema.refine((values) => values.password === values.confirmPassword, {
    message: 'Passwords do not match',
    path: ['confirmPassword'],
    // Also when another field fails, so that every message shows at once.
    when: (payload) => {
      const value = payload.value as { password?: unknown; confirmPassword?: unknown }
      return typeof value.password === 'string' && typeof value.confirmPassword === 'string'
    },
  })
}

export const loginSchema = z.object({
  email,
  password: z.string().min(1, 'Password is required'),
})

export const registerSchema = withMatchingPasswords(
  z.object({ name: z.string().min(1, 'Name is required'), email, password: newPassword, confirmPassword }),
)

export const forgotPasswordSchema = z.object({ email })

export const resetPasswordSchema = withMatchingPasswords(z.object({ password: newPassword, confirmPassword }))
