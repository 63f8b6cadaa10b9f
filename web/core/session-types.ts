// Records of the session: the signed-in user, the consent choice kept by the service, feature flags.
export interface User {
  id: string
  name: string
  email: string
  isAdmin: boolean
}

export interface Consent {
  analytics: boolean
  ads: boolean
}

export type FeatureFlagMap = Record<string, boolean>

export interface LoginRequest {
  email: string
  password: string
}

export interface RegisterRequest extends LoginRequest {
  name: string
}

/** The profile fields a change names; the rest stay as stored. */
export interface ProfileUpdateRequest {
  name?: string
  email?: string
}

export interface ForgotPasswordRequest {
  email: string
}

export interface ResetPasswordRequest {
  token: string
  password: string
}
