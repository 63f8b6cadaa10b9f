// Custom-field mappings as the screen edits them, the rules that decide what a row offers, and the
// body that is sent: only complete rows.
import type { CustomFieldMappings, ExternalCustomField } from '@/core/integration-types'
import { prefixed, unprefixed, type MappingEntries } from './mapping-entries'

export const YES_NO = 'bool'

export interface TagFieldChoice {
  fieldId: number | null
  value: string
  format: string | null
}

export interface BillableFieldChoice {
  fieldId: number | null
  trueValue: string
  falseValue: string
  format: string | null
}

export interface CustomFieldCopy {
  tags: Record<string, TagFieldChoice>
  billable: BillableFieldChoice
}

export interface FieldListState {
  fields: readonly ExternalCustomField[]
  available: boolean
}

export interface FieldRules {
  known: ExternalCustomField | undefined
  stale: boolean
  yesNo: boolean
  showTypeChoice: boolean
  valueOptions: Array<{ label: string; value: string }>
}

export const TYPE_OPTIONS = [
  { label: 'Text', value: null },
  { label: 'Yes / No', value: YES_NO },
]

export function fieldRules(list: FieldListState, fieldId: number | null, format: string | null): FieldRules {
  const known = fieldId === null ? undefined : list.fields.find((field) => field.id === fieldId)
  const stale = list.available && fieldId !== null && !known
  const yesNo = (known?.format || format) === YES_NO
  const showTypeChoice = fieldId !== null && !stale && !known?.format
  const valueOptions = yesNo
    ? [
        { label: 'Yes (1)', value: '1' },
        { label: 'No (0)', value: '0' },
      ]
    : (known?.possibleValues ?? []).map((value) => ({ label: value, value }))
  return { known, stale, yesNo, showTypeChoice, valueOptions }
}

/** A typed field id: a positive whole number, anything else (empty included) meaning none. */
export function readFieldId(text: string): number | null {
  if (text.trim() === '') return null
  const number = Number(text)
  return Number.isInteger(number) && number > 0 ? number : null
}

export function readCustomFieldCopy(mappings: CustomFieldMappings | undefined): CustomFieldCopy {
  const tags: Record<string, TagFieldChoice> = {}
  for (const row of mappings?.tags ?? []) tags[row.tagId] = { fieldId: row.fieldId, value: row.value ?? '', format: row.format ?? null }
  const billable = mappings?.billable
  return {
    tags,
    billable: {
      fieldId: billable?.fieldId ?? null,
      trueValue: billable?.trueValue ?? '',
      falseValue: billable?.falseValue ?? '',
      format: billable?.format ?? null,
    },
  }
}

/** A row is sent once it names a field and a value to send to it. */
const tagRowComplete = (row: TagFieldChoice) => row.fieldId !== null && row.value !== ''
const billableComplete = ({ fieldId, trueValue, falseValue }: BillableFieldChoice) => fieldId !== null && (trueValue !== '' || falseValue !== '')

/**
 * Entries: one per tag row, and the billable row. A row with a field but no value yet is unfinished: it is
 * not sent, and the user's choice of the field stays on screen after a save until they complete or clear it.
 */
export const customFieldEntries: MappingEntries<CustomFieldCopy> = {
  split: ({ tags, billable }) => ({ billable, ...prefixed('tag:', tags) }),
  join: (entries) => ({ billable: entries.billable as BillableFieldChoice, tags: unprefixed<TagFieldChoice>('tag:', entries) }),
  unfinished: (key, value) => {
    const row = value as TagFieldChoice | BillableFieldChoice | undefined
    if (row === undefined || row.fieldId === null) return false
    return key === 'billable' ? !billableComplete(row as BillableFieldChoice) : !tagRowComplete(row as TagFieldChoice)
  },
}

/**
 * Incomplete rows are left out, so that saving removes them on the service. Rows of tags the screen
 * does not list are sent as stored: a connection serves every workspace, and the screen lists only
 * the active one's tags (the service drops the rows of deleted tags).
 */
export function customFieldBody(copy: CustomFieldCopy): CustomFieldMappings {
  const tags = Object.entries(copy.tags)
    .filter(([, row]) => tagRowComplete(row))
    .map(([tagId, row]) => ({ tagId, fieldId: row.fieldId!, value: row.value, ...(row.format ? { format: row.format } : {}) }))
  if (!billableComplete(copy.billable)) return { tags }
  const { fieldId, trueValue, falseValue, format } = copy.billable
  return {
    tags,
    billable: {
      fieldId: fieldId!,
      ...(trueValue !== '' ? { trueValue } : {}),
      ...(falseValue !== '' ? { falseValue } : {}),
      ...(format ? { format } : {}),
    },
  }
}

/** A tag's row after choosing a field (or a type for it): a yes/no field is set to Yes at once. */
export function tagChoice(list: FieldListState, fieldId: number | null, format: string | null): TagFieldChoice {
  return { fieldId, format, value: fieldRules(list, fieldId, format).yesNo ? '1' : '' }
}
