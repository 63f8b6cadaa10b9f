/**
 * Whether the typed confirmation names the record: both trimmed, then exactly equal, letter case included.
 * The name is trimmed too, so that a name saved with outer spaces can still be confirmed.
 */
export function confirmsName(typed: string, name: string): boolean {
  return typed.trim() === name.trim()
}
