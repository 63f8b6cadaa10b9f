// Name mappings proposed for a file, the integrations it names that are not set up, and the request body.
import type { ImportEntry, ImportMapping } from './types'

/** Distinct non-empty names of all entries, valid or not, in the order first met. */
export function distinctNames(entries: readonly ImportEntry[], namesOf: (entry: ImportEntry) => readonly string[]): string[] {
  const names = new Set<string>()
  for (const entry of entries) for (const name of namesOf(entry)) if (name !== '') names.add(name)
  return [...names]
}

/** Equal in the user's locale ignoring case but not accents: "Design" is "design", "Café" is not "Cafe". */
export function sameName(a: string, b: string): boolean {
  return a.localeCompare(b, undefined, { sensitivity: 'accent' }) === 0
}

/** "match" the first record of the same name, else "create". */
export function autoMap(names: readonly string[], records: readonly { id: string; name: string }[]): ImportMapping[] {
  return names.map((importName) => {
    const found = records.find((record) => sameName(record.name, importName))
    return found ? { importName, action: 'match', matchedId: found.id, matchedName: found.name } : { importName, action: 'create' }
  })
}

export const projectNamesOf = (entry: ImportEntry) => (entry.projectName ? [entry.projectName] : [])
export const tagNamesOf = (entry: ImportEntry) => entry.tagNames

/** Instance ids the entries' links name that no enabled connection has, in the order first met. */
export function unconfiguredInstanceIds(entries: readonly ImportEntry[], enabledIds: ReadonlySet<string>): string[] {
  return distinctNames(entries, (entry) => entry.links.map((link) => link.instanceId)).filter((id) => !enabledIds.has(id))
}

function mappingMembers(mappings: readonly ImportMapping[]): Record<string, { action: ImportMapping['action']; matchedId?: string }> {
  const members: Record<string, { action: ImportMapping['action']; matchedId?: string }> = {}
  for (const { importName, action, matchedId } of mappings) members[importName] = action === 'match' ? { action, matchedId } : { action }
  return members
}

/** The import request: the valid entries in file order with the chosen mappings. */
export function importRequestBody(entries: readonly ImportEntry[], projectMappings: readonly ImportMapping[], tagMappings: readonly ImportMapping[]) {
  return {
    entries: entries
      .filter((entry) => entry.valid)
      .map(({ description, billable, startTime, endTime, projectName, tagNames, links }) => ({
        description,
        billable,
        startTime,
        endTime,
        projectName,
        tagNames,
        ...(links.length > 0 ? { links } : {}),
      })),
    projectMappings: mappingMembers(projectMappings),
    tagMappings: mappingMembers(tagMappings),
  }
}
