// One action in flight per control: while the promise a handler answered is unsettled, the control is
// busy and further clicks, Enter presses and submits do nothing.
import { readonly, ref, type InjectionKey, type Ref } from 'vue'

/** The pending state of the form around a submit button, which the button shows. */
export const formPendingKey: InjectionKey<Readonly<Ref<boolean>>> = Symbol('form-pending')

export function isThenable(value: unknown): value is PromiseLike<unknown> {
  return (typeof value === 'object' || typeof value === 'function') && value !== null && typeof (value as PromiseLike<unknown>).then === 'function'
}

export function usePendingAction() {
  const pending = ref(false)

  /** Runs `handler` unless its previous run is still under way; answers what it answered, undefined when skipped. */
  function run(handler: () => unknown): unknown {
    if (pending.value) return undefined
    const result = handler()
    if (isThenable(result)) {
      pending.value = true
      const settle = () => (pending.value = false)
      result.then(settle, settle)
    }
    return result
  }

  return { pending: readonly(pending), run }
}
