// Toasts: a fixed title, an optional description, and the colour that says what happened.
import { toast } from 'vue-sonner'
import { heldFailures } from './failure-hold'

export type ToastColor = 'primary' | 'success' | 'error' | 'warning' | 'neutral'

export interface ToastOptions {
  /** Showing a toast of the same id again replaces it instead of adding another. */
  id?: string
  title: string
  description?: string
  color?: ToastColor
  /** Stays until dismissed instead of timing out. */
  sticky?: boolean
  action?: { label: string; onClick: () => void }
}

export function showToast(options: ToastOptions): void {
  const held = options.color === 'error' ? heldFailures() : null
  if (!held) return show(options)
  void held.then((dropped) => {
    if (!dropped) show(options)
  })
}

function show({ id, title, description, color = 'primary', sticky, action }: ToastOptions): void {
  const options = { description, ...(id ? { id } : {}), ...(sticky ? { duration: Infinity } : {}), ...(action ? { action } : {}) }
  if (color === 'error') toast.error(title, options)
  else if (color === 'success') toast.success(title, options)
  else if (color === 'warning') toast.warning(title, options)
  else toast(title, options)
}

export function dismissToast(id: string): void {
  toast.dismiss(id)
}

export function useToast() {
  return { add: showToast }
}
