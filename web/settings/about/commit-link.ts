// The build commit, and its page in the source repository when the repository's address is known.
export function buildCommit(commitId: string, repository: string): { id: string; href: string | null } | null {
  if (!commitId || commitId === 'unknown' || !/^[0-9a-f]{4,40}$/i.test(commitId)) return null
  return { id: commitId, href: repository ? `${repository}/commit/${commitId}` : null }
}
