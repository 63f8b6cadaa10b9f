// Checks form values against a schema: the first message of each failing field, or null when valid.
import type { ZodType } from 'zod'

export type FieldErrors = Record<string, string>

export function fieldErrors(schema: ZodType, values: unknown): FieldErrors | null {
  const result = schema.safeParse(values)
  if (result.success) return null
  const errors: FieldErrors = {}
  for (const issue of result.error.issues) {
    const field = issue.path.join('.')
    if (!(field in errors)) errors[field] = issue.message
  }
  return errors
}
