// A form's values as a draft over a record: which fields the user edited, each marked with the number of the
// edit that last set it. A write carries the edited fields only; a save settles the marks it sent, so a field
// edited again while the save was under way stays the user's.

/** Per edited field, the number of the user's edit that last set it. */
export type EditMarks<V> = Partial<Record<keyof V, number>>

let editNumber = 0

/** A number newer than every edit before it (shared by all drafts of the window). */
export function nextEditNumber(): number {
  editNumber += 1
  return editNumber
}

export function markedFields<V>(marks: EditMarks<V>): (keyof V)[] {
  return (Object.keys(marks) as (keyof V)[]).filter((field) => marks[field] !== undefined)
}

/** The values of the edited fields. */
export function editedValues<V>(values: V, marks: EditMarks<V>): Partial<V> {
  const edited: Partial<V> = {}
  for (const field of markedFields(marks)) edited[field] = copyValue(values[field])
  return edited
}

/** The marks left once the values of `saved` are stored: a field edited again since stays marked. */
export function marksAfterSave<V>(marks: EditMarks<V>, saved: EditMarks<V>): EditMarks<V> {
  const left: EditMarks<V> = {}
  for (const field of markedFields(marks)) {
    if (marks[field] !== saved[field]) left[field] = marks[field]
  }
  return left
}

/** Arrays and plain objects are copied one level deep, so the draft never shares them with a record. */
export function copyValue<T>(value: T): T {
  if (Array.isArray(value)) return [...value] as T
  if (value !== null && typeof value === 'object') return { ...value }
  return value
}
