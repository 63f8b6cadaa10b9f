// Readers of the times and durations users type. Separators and letters are ignored when digits are counted.

function digitsOf(text: string): string {
  return text.replace(/\D/g, '')
}

/** A typed time of day ("930", "9:30", "0930") as "HH:MM", or null when it is not one. */
export function parseTimeInput(text: string): string | null {
  const digits = digitsOf(text)
  let hours: number
  let minutes: number
  if (digits.length === 4) {
    hours = Number(digits.slice(0, 2))
    minutes = Number(digits.slice(2))
    if (hours > 23) return null
  } else if (digits.length === 3) {
    hours = Number(digits.slice(0, 1))
    minutes = Number(digits.slice(1))
  } else {
    return null
  }
  if (minutes > 59) return null
  return `${String(hours).padStart(2, '0')}:${String(minutes).padStart(2, '0')}`
}

function toSeconds(hours: number, minutes: number, seconds: number): number | null {
  return minutes < 60 && seconds < 60 ? hours * 3600 + minutes * 60 + seconds : null
}

/** A typed duration ("1:30", "01:30:15", "130" as HHMMSS) in seconds, or null when it is not one. */
export function parseDurationInput(text: string): number | null {
  const clock = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(text)
  if (clock) {
    const seconds = toSeconds(Number(clock[1]), Number(clock[2]), Number(clock[3] ?? 0))
    if (seconds !== null) return seconds
  }
  const digits = digitsOf(text)
  if (digits.length < 1 || digits.length > 6) return null
  const padded = digits.padStart(6, '0')
  return toSeconds(Number(padded.slice(0, 2)), Number(padded.slice(2, 4)), Number(padded.slice(4)))
}
