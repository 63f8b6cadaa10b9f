// The text a toast shows for a failed request: the service's explanation, else the error's own message.
import { errorMessage } from '../../core/api'

export function failureText(error: unknown): string | undefined {
  return errorMessage(error) ?? (error instanceof Error ? error.message : undefined)
}
