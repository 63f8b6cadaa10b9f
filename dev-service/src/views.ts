// Records as the client reads them, where several request groups send the same one.
import type { Tag } from './store.js'

export function tagJson(tag: Tag) {
  return { id: tag.id, name: tag.name, color: tag.color, createdAt: tag.createdAt }
}
