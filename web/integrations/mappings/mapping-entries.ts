// A mapping's working copy as entries the user changes one at a time (a tag's activity, a project's
// default…), so that a save puts only the user's entries on top of the mapping as last stored.

export type Entries = Record<string, unknown>

export interface MappingEntries<Working> {
  split(copy: Working): Entries
  join(entries: Entries): Working
  /** An entry the body leaves out until the user completes it; none without this. */
  unfinished?: (key: string, value: unknown) => boolean
}

/** The entries of `map`, each under `prefix` + its key. */
export function prefixed(prefix: string, map: Readonly<Record<string, unknown>>): Entries {
  return Object.fromEntries(Object.entries(map).map(([key, value]) => [`${prefix}${key}`, value]))
}

/** The entries under `prefix`, back under their own keys; a removed entry (undefined) is left out. */
export function unprefixed<T>(prefix: string, entries: Entries): Record<string, T> {
  const map: Record<string, T> = {}
  for (const [key, value] of Object.entries(entries)) if (key.startsWith(prefix) && value !== undefined) map[key.slice(prefix.length)] = value as T
  return map
}

/** A map of ids (tag → activity, outside project → project): each key is an entry. */
export const idMapEntries: MappingEntries<Record<string, string>> = {
  split: (map) => prefixed('', map),
  join: (entries) => unprefixed<string>('', entries),
}

/** The entries of `next` that differ from `current`; one `current` has and `next` has not is removed (undefined). */
export function changedEntries(current: Entries, next: Entries): Entries {
  const changed: Entries = {}
  for (const key of new Set([...Object.keys(current), ...Object.keys(next)])) {
    if (JSON.stringify(current[key]) !== JSON.stringify(next[key])) changed[key] = next[key]
  }
  return changed
}
