// What a form field tells the control inside it: the id its label points at, and whether it failed.
import type { ComputedRef, InjectionKey } from 'vue'

export interface FormFieldContext {
  id: string
  invalid: ComputedRef<boolean>
}

export const formFieldKey: InjectionKey<FormFieldContext> = Symbol('form-field')
