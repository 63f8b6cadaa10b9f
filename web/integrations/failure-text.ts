import { errorMessage } from '@/core/api'

/** What a failed request says: the service's explanation, else the error's own text. */
export function failureText(error: unknown): string {
  return errorMessage(error) ?? (error instanceof Error && error.message ? error.message : 'Request failed')
}
