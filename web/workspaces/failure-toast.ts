// A failed action's toast: its title, and the service's own explanation when it gave one.
import { errorMessage } from '@/core/api'
import { showToast } from '@/core/ui/toast'

export function showFailure(title: string, error: unknown, fallback?: string): void {
  showToast({ title, description: errorMessage(error) ?? fallback, color: 'error' })
}
