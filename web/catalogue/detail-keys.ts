// What the detail frames give their tabs: the loaded record and a function that loads it again.
import type { InjectionKey, Ref } from 'vue'
import type { Project, Tag } from '../core/workspace-types'
import type { Client } from './catalogue-types'

type Reload = () => Promise<void>

export const projectKey = 'project' as unknown as InjectionKey<Readonly<Ref<Project | null>>>
export const reloadProjectKey = 'reloadProject' as unknown as InjectionKey<Reload>
export const clientKey = 'client' as unknown as InjectionKey<Readonly<Ref<Client | null>>>
export const reloadClientKey = 'reloadClient' as unknown as InjectionKey<Reload>
export const tagKey = 'tag' as unknown as InjectionKey<Readonly<Ref<Tag | null>>>
export const reloadTagKey = 'reloadTag' as unknown as InjectionKey<Reload>
