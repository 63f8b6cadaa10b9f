/** Whether the typed confirmation names the record: trimmed, then exactly equal, letter case included. */
export function confirmsName(typed: string, name: string): boolean {
  return typed.trim() === name
}
