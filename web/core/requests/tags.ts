// The active workspace's tags.
import { useNamedList } from './named-list'
import type { Tag, TagRequest } from '../workspace-types'

export function useTags() {
  const list = useNamedList<Tag, TagRequest>('tags', '/api/tags')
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
    update: list.update,
    remove: list.remove,
  }
}
