// What the detail frames give their tabs: the loaded record, a function that loads it again, and the
// workspace the record belongs to (where its tabs' writes go).
import type { InjectionKey, Ref } from 'vue'
import type { Client, Project, Tag } from '../core/workspace-types'

type Reload = () => Promise<void>

export const projectKey = 'project' as unknown as InjectionKey<Readonly<Ref<Project | null>>>
export const reloadProjectKey = 'reloadProject' as unknown as InjectionKey<Reload>
export const clientKey = 'client' as unknown as InjectionKey<Readonly<Ref<Client | null>>>
export const reloadClientKey = 'reloadClient' as unknown as InjectionKey<Reload>
export const tagKey = 'tag' as unknown as InjectionKey<Readonly<Ref<Tag | null>>>
export const reloadTagKey = 'reloadTag' as unknown as InjectionKey<Reload>
export const recordWorkspaceKey = 'recordWorkspace' as unknown as InjectionKey<Readonly<Ref<string | null>>>

export type RecordKind = 'project' | 'client' | 'tag'

/** The keys one detail frame provides its record and its reload under, by the kind of record. */
export const detailKeys = {
  project: { record: projectKey, reload: reloadProjectKey },
  client: { record: clientKey, reload: reloadClientKey },
  tag: { record: tagKey, reload: reloadTagKey },
}
