// The toast of a failed action: its own title, and the service's reason under it where it gave one.
import { errorMessage } from '../api'
import { showToast } from './toast'

export function showFailure(title: string, error: unknown, fallback?: string): void {
  showToast({ title, description: errorMessage(error) ?? fallback, color: 'error' })
}
