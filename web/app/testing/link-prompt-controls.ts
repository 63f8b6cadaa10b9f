// The link section's mapping prompts: an outside project or activity without a mapping offers "Create" only
// to a role that may add projects and tags; mapping to an existing one stays for everyone.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { useIntegrations } from '@/core/integrations'
import { entryAt } from '@/core/testing/entries'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import TimerControls from '@/timer/bar/TimerControls.vue'
import TimeEntryList from '@/timer/list/TimeEntryList.vue'
import { buttonIn, MANAGERS, seen, TOOLTIP_STUB, type GatedPage, type Seen } from './gated-controls'

const ok = (body: unknown): ScriptedAnswer => ({ status: 200, body })

const capabilities = { canLinkIssues: true, canLinkProjects: true, canPushTime: true, canImportProjects: true, canMultipleInstances: true }
const connection = { instanceId: 'c1', name: 'Work tracker', enabled: true, settings: {}, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {} }
const issue = { type: 'issue', id: '102', key: '#102', title: 'Add CSV export', url: 'https://tracker.example/issues/102', projectId: 'x1', projectName: 'Website' }

/** A connection whose issue names an unmapped outside project, and an activity mapped to no tag. */
const LINK_ROUTES: Record<string, ScriptedAnswer> = {
  'GET /api/integrations': ok([{ id: 'redmine', name: 'Redmine', capabilities, settingsFields: [], instances: [connection] }]),
  'GET /api/integrations/c1/search': ok({ targets: [issue] }),
  'GET /api/integrations/c1/activities': ok([{ id: 9, name: 'Development' }]),
  'GET /api/time-entries/suggestions': ok([]),
  'PUT /api/time-entries/e1/links/c1': ok({}),
}

/** A row's link that pushes time but lacks its activity: the row's link panel is open from the start. */
const linkLackingActivity = {
  integrationId: 'redmine', instanceId: 'c1', linkType: 'issue', externalIssueId: '101', externalIssueKey: '#101',
  externalIssueTitle: 'Fix login', externalIssueUrl: 'https://tracker.example/issues/101', activityId: null, pushError: null, pushedAt: null,
} as const

/** Picks the issue and the activity in the timer bar's link row, which opens both prompts. */
async function openPrompts(bar: VueWrapper): Promise<void> {
  await bar.get('[aria-label="Work tracker link options"]').trigger('click')
  await flushPromises()
  await bar.get('[data-testid="timer-links"] input').setValue('#102')
  await flushPromises()
  await bar.get('[role="option"]').trigger('mousedown')
  await flushPromises()
  bar.getComponent({ name: 'IntegrationInstanceRow' }).vm.$emit('update:activityId', 9)
  await flushPromises()
}

const CONTROLS = { 'an unmapped project\'s "Create"': { opensFor: MANAGERS }, 'an unmapped activity\'s "Create"': { opensFor: MANAGERS } }

/** Both prompts are up for every role (a shut "Create" is the gate's, not a prompt that never opened); their "Create". */
function readPrompts(scope: VueWrapper): Record<string, Seen> {
  const prompts = scope.findAll('[data-testid="mapping-prompt"]').map((p) => p.text().split('"')[1])
  if (prompts.join() !== 'Website,Development') throw new Error(`prompts shown: ${prompts.join()}`)
  return {
    'an unmapped project\'s "Create"': seen(buttonIn(scope, 'Create "Website"')),
    'an unmapped activity\'s "Create"': seen(buttonIn(scope, 'Create "Development"')),
  }
}

export const LINK_PROMPT_PAGES: Record<string, GatedPage> = {
  "the timer bar's mapping prompts": {
    routes: LINK_ROUTES,
    controls: CONTROLS,
    async read() {
      const bar = mount(TimerControls, { attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
      await flushPromises()
      await openPrompts(bar)
      return readPrompts(bar)
    },
  },
  "an entry row's mapping prompts": {
    routes: LINK_ROUTES,
    controls: CONTROLS,
    async read() {
      await useIntegrations().fetch()
      const entry = entryAt(new Date(2026, 2, 7, 9), 30, { id: 'e1', workspaceId: 'crew', links: [linkLackingActivity] })
      const list = mount(TimeEntryList, { props: { entries: [entry] }, attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
      await flushPromises()
      const row = list.getComponent({ name: 'IntegrationInstanceRow' })
      row.vm.$emit('link', 'issue', issue)
      await flushPromises()
      row.vm.$emit('update:activityId', 9)
      await flushPromises()
      return readPrompts(list)
    },
  },
}
