// The form of one history: a typed amount and the first day it holds.
import type { RateRequest } from '../../core/workspace-types'
import { parseRateText, todayKey } from './rate-input'

export interface RateForm {
  display: string
  effectiveFrom: string
}

export function newRateForm(): RateForm {
  return { display: '', effectiveFrom: todayKey() }
}

/** The request a form asks for, or null when its amount is empty, zero or negative (nothing is sent). */
export function rateRequest(form: RateForm, tagId?: string): RateRequest | null {
  const rate = parseRateText(form.display)
  if (rate === null) return null
  return tagId ? { tagId, rate, effectiveFrom: form.effectiveFrom } : { rate, effectiveFrom: form.effectiveFrom }
}

/** After a step was added: the amount is cleared and the day is today again. */
export function resetRateForm(form: RateForm): void {
  Object.assign(form, newRateForm())
}
