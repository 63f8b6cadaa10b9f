// Name mappings proposed for a file, the integrations it names that are not set up, and the request body.
import type { ImportEntry, ImportMapping } from './types'

/**
 * One key for the spellings of a name that the service takes as one ("Acme", " acme ", "ACME"): the
 * file's names are grouped by it, and every row is sent with its group's mapped name.
 */
export function nameKey(name: string): string {
  return name.trim().toLowerCase()
}

/** Distinct non-empty names, trimmed, one per spelling group, in the order first met; added one at a time. */
export class DistinctNames {
  private readonly byKey = new Map<string, string>()
  /** Spellings already added: most rows repeat a few names, which then need no key made. */
  private readonly spellings = new Set<string>()

  add(name: string): void {
    if (this.spellings.has(name)) return
    this.spellings.add(name)
    const key = nameKey(name)
    if (key !== '' && !this.byKey.has(key)) this.byKey.set(key, name.trim())
  }

  get names(): string[] {
    return [...this.byKey.values()]
  }
}

const sameNameCollator = new Intl.Collator(undefined, { sensitivity: 'accent' })

/** Equal in the user's locale ignoring case but not accents: "Design" is "design", "Café" is not "Cafe". */
export function sameName(a: string, b: string): boolean {
  return sameNameCollator.compare(a, b) === 0
}

/** "match" the first record of the same name, else "create" (or "skip" for a user who may create none). */
export function autoMap(names: readonly string[], records: readonly { id: string; name: string }[], mayCreate: boolean): ImportMapping[] {
  return names.map((importName) => {
    const found = records.find((record) => sameName(record.name, importName))
    if (found) return { importName, action: 'match', matchedId: found.id, matchedName: found.name }
    return { importName, action: mayCreate ? 'create' : 'skip' }
  })
}

/** The mapping of a name of the file, whichever of its group's spellings the row has. */
export function mappingIndex(mappings: readonly ImportMapping[]): (name: string) => ImportMapping | undefined {
  const byKey = new Map(mappings.map((mapping) => [nameKey(mapping.importName), mapping]))
  return (name) => byKey.get(nameKey(name))
}

/** The instance ids that no enabled connection has, in the order given. */
export function unconfiguredInstanceIds(instanceIds: readonly string[], enabledIds: ReadonlySet<string>): string[] {
  return instanceIds.filter((id) => !enabledIds.has(id))
}

type MappingMember = { action: ImportMapping['action']; matchedId?: string }

/** Members named by the file's names: a null-prototype object, so that "__proto__" is a name like any other. */
function mappingMembers(mappings: readonly ImportMapping[]): Record<string, MappingMember> {
  const members = Object.create(null) as Record<string, MappingMember>
  for (const { importName, action, matchedId } of mappings) members[importName] = action === 'match' ? { action, matchedId } : { action }
  return members
}

/** The import request: the valid entries in file order, each name as its mapping spells it, with the chosen mappings. */
export function importRequestBody(entries: readonly ImportEntry[], projectMappings: readonly ImportMapping[], tagMappings: readonly ImportMapping[]) {
  const projectOf = mappingIndex(projectMappings)
  const tagOf = mappingIndex(tagMappings)
  const spelled = (mapping: ImportMapping | undefined, name: string) => mapping?.importName ?? name.trim()
  return {
    entries: entries
      .filter((entry) => entry.valid)
      .map(({ description, billable, startTime, endTime, projectName, tagNames, links }) => ({
        description,
        billable,
        startTime,
        endTime,
        projectName: projectName === null ? null : spelled(projectOf(projectName), projectName),
        tagNames: [...new Set(tagNames.map((name) => spelled(tagOf(name), name)))],
        ...(links.length > 0 ? { links } : {}),
      })),
    projectMappings: mappingMembers(projectMappings),
    tagMappings: mappingMembers(tagMappings),
  }
}
