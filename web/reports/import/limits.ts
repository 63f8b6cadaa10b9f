// What the service refuses in an imported entry, checked row by row in the preview so that a refused
// row is named by its number instead of failing the whole import at the end. Lengths are counted in
// characters, as the service counts them.
import { characterCount } from '@/core/character-count'

const EARLIEST_TIME = Date.UTC(1970, 0, 1)
const LATEST_TIME = Date.UTC(2100, 0, 1)
const MAX_DESCRIPTION = 3000
const MAX_PROJECT_NAME = 200
const MAX_TAG_NAME = 100

export const RANGE_TEXT = 'must lie between 1970 and 2100'

/** Whether an instant (ms) lies in the years the service keeps entries for. */
export function inEntryRange(time: number): boolean {
  return time >= EARLIEST_TIME && time <= LATEST_TIME
}

/** The texts of an entry that are too long for the service, as row messages without the row number. */
export function lengthProblems(description: string, projectName: string | null, tagNames: readonly string[]): readonly string[] {
  // A text no longer in UTF-16 units than the limit fits whatever it holds, which spares the count.
  const tooLong = (text: string, limit: number) => text.length > limit && characterCount(text) > limit
  let longTag = false
  for (const name of tagNames) if (tooLong(name, MAX_TAG_NAME)) longTag = true
  const longProject = projectName !== null && tooLong(projectName, MAX_PROJECT_NAME)
  const longDescription = tooLong(description, MAX_DESCRIPTION)
  // Nearly every row fits: one shared answer spares a 100,000-row file as many empty lists.
  if (!longDescription && !longProject && !longTag) return NO_PROBLEMS
  const problems: string[] = []
  if (longDescription) problems.push(`Description is longer than ${MAX_DESCRIPTION} characters`)
  if (longProject) problems.push(`Project name is longer than ${MAX_PROJECT_NAME} characters`)
  if (longTag) problems.push(`Tag name is longer than ${MAX_TAG_NAME} characters`)
  return problems
}

const NO_PROBLEMS: readonly string[] = Object.freeze([])
