// What the connection frame hands to its sub-pages, under the frame's provide keys.
import { inject, provide, type Ref } from 'vue'
import type { ExternalActivity, Integration, IntegrationConnection } from '@/core/integration-types'
import type { Project, Tag } from '@/core/workspace-types'

export interface ConnectionFrameContext {
  instanceId: string
  adapter: Readonly<Ref<Integration | undefined>>
  instance: Readonly<Ref<IntegrationConnection | undefined>>
  activities: Readonly<Ref<readonly ExternalActivity[]>>
  activitiesLoading: Readonly<Ref<boolean>>
  activitiesError: Readonly<Ref<string | null>>
  allTags: Readonly<Ref<readonly Tag[]>>
  allProjects: Readonly<Ref<readonly Project[]>>
  fetchIntegrations: () => Promise<void>
}

const keys = {
  instanceId: 'integration-instanceId',
  adapter: 'integration-adapter',
  instance: 'integration-instance',
  activities: 'integration-activities',
  activitiesLoading: 'integration-activitiesLoading',
  activitiesError: 'integration-activitiesError',
  allTags: 'integration-allTags',
  allProjects: 'integration-allProjects',
  fetchIntegrations: 'integration-fetchIntegrations',
} as const satisfies Record<keyof ConnectionFrameContext, string>

export function provideConnectionFrame(context: ConnectionFrameContext): void {
  for (const [field, key] of Object.entries(keys)) provide(key, context[field as keyof ConnectionFrameContext])
}

export function injectConnectionFrame(): ConnectionFrameContext {
  const context = {} as Record<string, unknown>
  for (const [field, key] of Object.entries(keys)) context[field] = inject(key)
  return context as unknown as ConnectionFrameContext
}
