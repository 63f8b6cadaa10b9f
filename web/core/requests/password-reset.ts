// The two requests of a forgotten password: asking for a reset link, and setting the new password with it.
// Both are sent signed out and belong to no workspace.
import { apiFetch } from '../api'
import type { ForgotPasswordRequest, ResetPasswordRequest } from '../session-types'

export function requestPasswordReset(body: ForgotPasswordRequest): Promise<unknown> {
  return apiFetch('/api/auth/forgot-password', { method: 'POST', account: true, body: { ...body } })
}

export function resetPassword(body: ResetPasswordRequest): Promise<unknown> {
  return apiFetch('/api/auth/reset-password', { method: 'POST', account: true, body: { ...body } })
}
