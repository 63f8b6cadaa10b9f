// The letter an avatar shows: the first character a reader sees (a whole emoji or accented letter, never
// half of a surrogate pair), upper-cased where that keeps it one character.
const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' })

function firstGrapheme(text: string): string {
  for (const { segment } of graphemes.segment(text)) return segment
  return ''
}

/** The first character of `text` upper-cased, or "" for an empty text ("ß" stays "ß" rather than "SS"). */
export function firstLetter(text: string): string {
  const first = firstGrapheme(text)
  const upper = first.toUpperCase()
  return firstGrapheme(upper) === upper ? upper : first
}
