// What the service refuses in an imported entry, checked row by row in the preview so that a refused
// row is named by its number instead of failing the whole import at the end.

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
export function lengthProblems(description: string, projectName: string | null, tagNames: readonly string[]): string[] {
  const problems: string[] = []
  if (description.length > MAX_DESCRIPTION) problems.push(`Description is longer than ${MAX_DESCRIPTION} characters`)
  if (projectName !== null && projectName.length > MAX_PROJECT_NAME) problems.push(`Project name is longer than ${MAX_PROJECT_NAME} characters`)
  if (tagNames.some((name) => name.length > MAX_TAG_NAME)) problems.push(`Tag name is longer than ${MAX_TAG_NAME} characters`)
  return problems
}
