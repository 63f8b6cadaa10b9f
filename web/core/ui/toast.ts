// Toasts: a fixed title, an optional description, and the colour that says what happened.
import { toast } from 'vue-sonner'

export type ToastColor = 'primary' | 'success' | 'error' | 'warning' | 'neutral'

export interface ToastOptions {
  title: string
  description?: string
  color?: ToastColor
}

export function showToast({ title, description, color = 'primary' }: ToastOptions): void {
  const options = { description }
  if (color === 'error') toast.error(title, options)
  else if (color === 'success') toast.success(title, options)
  else if (color === 'warning') toast.warning(title, options)
  else toast(title, options)
}

export function useToast() {
  return { add: showToast }
}
