import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { shallowRef } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { ScriptedAnswer } from '../core/testing/fake-fetch'
import { deferred, fakeService } from '../core/testing/fake-service'
import type { Client } from '@/core/workspace-types'
import ClientOverviewPage from './ClientOverviewPage.vue'
import { clientKey } from './detail-keys'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
const client = (id: string): Client => ({ id, name: id, color: '#f59e0b', description: null, currency: 'CZK' })
const project = (id: string, clientId: string) => ({ id, name: id, color: '#10b981', description: null, currency: 'CZK', clientId, archived: false })
const entry = (description: string) => ({ id: description, description, startTime: '2026-03-10T09:00:00Z', duration: 3600, billable: true })

describe('client overview', () => {
  it("shows the newest client's figures when the project list for an older one answers late", async () => {
    const slowProjects = deferred<ScriptedAnswer>()
    let projectLoads = 0
    const projects = { status: 200, body: [project('pA', 'A'), project('pB', 'B')] }
    fakeService({
      'GET /api/projects': () => (++projectLoads === 1 ? slowProjects.promise : projects),
      'GET /api/time-entries': ({ path }) => ({ status: 200, body: { entries: [entry(`entry of ${new URL(path, 'http://x').searchParams.get('projectId')}`)], total: 1 } }),
      'GET /api/projects/stats': { status: 200, body: {} },
    })
    const current = shallowRef<Client | null>(client('A'))
    const wrapper = mount(ClientOverviewPage, { global: { plugins: [router], provide: { [clientKey as symbol]: current } } })
    current.value = client('B')
    await flushPromises()
    slowProjects.resolve(projects)
    await flushPromises()

    expect(wrapper.findAll('[data-testid="recent-entry"]').map((row) => row.find('p').text())).toEqual(['entry of pB'])
    wrapper.unmount()
  })
})
