// The active workspace's tags.
import { namedListWrites, useNamedList } from './named-list'
import type { Tag, TagRequest } from '../workspace-types'

const SLOT = 'tags'
const BASE = '/api/tags'

export function useTags() {
  const list = useNamedList<Tag, TagRequest>(SLOT, BASE)
  return {
    tags: list.items,
    loading: list.loading,
    failed: list.failed,
    error: list.error,
    workspaceId: list.workspaceId,
    fetch: list.fetch,
    fetchOne: list.fetchOne,
    listIn: list.listIn,
    create: list.create,
  }
}

/** Changes of a stored tag: for its line only (web/core/lines). */
export const tagWrites = () => namedListWrites<Tag, TagRequest>(SLOT, BASE)
