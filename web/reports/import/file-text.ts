// The text of an import file. CSV and JSON files are UTF-8 text: a file that is binary (an image or a
// spreadsheet renamed .csv) or in another encoding is refused, rather than read into garbled entries.

export const NOT_TEXT_MESSAGE = 'This file is not a CSV or JSON text file (UTF-8). Please select the exported file itself.'

/** The first bytes looked at when a file is chosen. */
const SNIFF_BYTES = 64 * 1024

/** The UTF-8 text of the bytes; throws an Error with the message to show when they are not text. */
export function decodeImportText(bytes: Uint8Array, partial = false): string {
  let text: string
  try {
    // Streaming leaves a character cut at the end of a partial read for the next chunk.
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes, { stream: partial })
  } catch {
    throw new Error(NOT_TEXT_MESSAGE)
  }
  // No text format holds NUL; binary files and UTF-16 text do.
  if (text.includes('\u0000')) throw new Error(NOT_TEXT_MESSAGE)
  return text
}

/** Why a chosen file cannot be read as text, judged by its first bytes, or null. */
export async function fileTextProblem(file: Blob): Promise<string | null> {
  try {
    decodeImportText(new Uint8Array(await file.slice(0, SNIFF_BYTES).arrayBuffer()), file.size > SNIFF_BYTES)
    return null
  } catch (failure) {
    return failure instanceof Error ? failure.message : NOT_TEXT_MESSAGE
  }
}
