// Writes of a connection's maps (tag → activity, outside project → project, default activities, custom
// fields), one line per connection and map. The service replaces a map as a whole, so every write reads the
// connection again inside the line and sends the map as stored by then with only the user's keys changed:
// another device's mapping, or one saved from another screen meanwhile, stays. A failed read leaves the
// connection as last read (never an empty one) under the change.
import { connectionWrites, useIntegrations, type MappingField, type MappingMaps } from '../integrations'
import type { IntegrationConnection } from '../integration-types'
import { recordKey, writeInLine } from '../save-line'
import { recordDrafts } from '../use-record-form'

type Entries = Record<string, unknown>

const MAPPING_FORM = { kind: 'mapping' }

/**
 * The user's changes of each map, entry by entry: one draft per connection and map, in this window's memory
 * only (the entries are ids no check can name beforehand; leaving the screen saves them at once).
 */
export const mappingDrafts = recordDrafts<Entries>(MAPPING_FORM)

export const mappingDraftId = (instanceId: string, field: MappingField) => `${instanceId}/${field}`

/** The connection as the service holds it now (as last read, when the read fails). */
async function readAgain(instanceId: string): Promise<IntegrationConnection | undefined> {
  const integrations = useIntegrations()
  await integrations.fetch()
  return integrations.getInstance(instanceId)
}

/** Changes one map through its line: `change` gets the map as stored once read again and answers the map to send. */
export function changeMapping<F extends MappingField>(instanceId: string, field: F, change: (stored: MappingMaps[F]) => MappingMaps[F]): Promise<unknown> {
  return writeInLine(recordKey(MAPPING_FORM.kind, mappingDraftId(instanceId, field)), async () => {
    const stored = (await readAgain(instanceId))?.[field] ?? ({} as MappingMaps[F])
    return connectionWrites().saveMapping(instanceId, field, change(stored))
  })
}

/**
 * Saves the user's changes of one map (its draft) through its line: `body` builds the whole map from the
 * connection as read again and the changed entries. An entry `unfinished` names stays the user's.
 */
export function saveMappingDraft<F extends MappingField>(
  instanceId: string,
  field: F,
  stored: () => Entries,
  body: (connection: IntegrationConnection | undefined, changes: Entries) => MappingMaps[F],
  unfinished?: (key: string, value: unknown) => boolean,
): Promise<unknown> {
  return mappingDrafts.save(
    mappingDraftId(instanceId, field),
    stored,
    async (changes) => connectionWrites().saveMapping(instanceId, field, body(await readAgain(instanceId), changes)),
    unfinished,
  )
}

/**
 * The page is going away and cannot wait for the line (nothing would send what waits in it): the map goes at
 * once, over the connection as last read, in a request that outlives the page.
 */
export function sendMappingOnLeaving<F extends MappingField>(instanceId: string, field: F, map: MappingMaps[F]): Promise<unknown> {
  return connectionWrites().saveMapping(instanceId, field, map, true)
}
