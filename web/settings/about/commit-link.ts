// The build commit and its page in the source repository, when both are known.
export function commitLink(commitId: string, repository: string): { id: string; href: string } | null {
  if (!commitId || commitId === 'unknown' || !/^[0-9a-f]{4,40}$/i.test(commitId) || !repository) return null
  return { id: commitId, href: `${repository}/commit/${commitId}` }
}
