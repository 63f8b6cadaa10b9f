// Writes of a stored connection to an outside tracker: its settings through its line (that of its settings
// form), and its removal after the saves under way, which ends the form's draft. Its maps have lines of
// their own (mappings.ts).
import { connectionWrites } from '../integrations'
import type { IntegrationConnection } from '../integration-types'
import type { RecordForm, SubmitOutcome } from '../use-record-form'
import { deleteInLine, submitInLine } from './record-line'

export const CONNECTION_FORM = { kind: 'connection' }

/** The request that stores the connection's settings, as the line hands it to a save. */
export type ConnectionPut = <T>(body: object) => Promise<T>

/** Saves the form's edits through the connection's line: `send` builds the request and sends it with `put`. */
export function saveConnection<V extends object>(
  form: RecordForm<IntegrationConnection, V>,
  send: (changes: Partial<V>, put: ConnectionPut) => Promise<void>,
): Promise<SubmitOutcome> {
  return submitInLine(form, (id, changes) => send(changes, (body) => connectionWrites().save(id, body)))
}

export const removeConnection = (instanceId: string) => deleteInLine(CONNECTION_FORM, instanceId, () => connectionWrites().remove(instanceId))
