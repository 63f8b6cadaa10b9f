// Which streak earns a banner, the banner's texts, and the storage key that remembers its dismissal.
import type { Streak } from './types'

export const STREAK_MILESTONES: readonly number[] = [3, 7, 14, 30, 60, 90, 180, 365]

type Celebrated = Pick<Streak, 'streak' | 'isNewPersonalBest'>

export function mayCelebrate({ streak, isNewPersonalBest }: Celebrated): boolean {
  return streak >= 3 && (isNewPersonalBest || STREAK_MILESTONES.includes(streak))
}

/** A personal best has a key of its own: dismissing it does not silence the same length reached later without one. */
export function dismissalKey({ streak, isNewPersonalBest }: Celebrated): string {
  return `streak-celebration-dismissed-${isNewPersonalBest ? 'pb-' : ''}${streak}`
}

export function celebrationTitle({ streak, isNewPersonalBest }: Celebrated): string {
  return isNewPersonalBest ? `New personal best: ${streak}-day streak!` : `${streak}-day streak!`
}

const encouragements: ReadonlyArray<[number, string]> = [
  [365, 'A full year of consistency!'],
  [180, 'Half a year of dedication!'],
  [90, 'Three months strong!'],
  [30, 'A whole month — incredible!'],
  [14, 'Two weeks of solid work!'],
  [7, 'A full week — keep it up!'],
  [3, 'Building momentum!'],
]

export function celebrationLine({ streak, isNewPersonalBest }: Celebrated): string {
  if (isNewPersonalBest) return "You've never tracked this many days in a row before."
  return encouragements.find(([days]) => streak >= days)?.[1] ?? ''
}
