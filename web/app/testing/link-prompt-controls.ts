// The link section's mapping prompts: an outside project or activity without a mapping offers "Create" only
// to a role that may add projects and tags; mapping to an existing one stays for everyone.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import TimerControls from '@/timer/bar/TimerControls.vue'
import { buttonIn, MANAGERS, seen, TOOLTIP_STUB, type GatedPage } from './gated-controls'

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
}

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

export const LINK_PROMPT_PAGES: Record<string, GatedPage> = {
  "the timer bar's mapping prompts": {
    routes: LINK_ROUTES,
    controls: { 'an unmapped project\'s "Create"': { opensFor: MANAGERS }, 'an unmapped activity\'s "Create"': { opensFor: MANAGERS } },
    async read() {
      const bar = mount(TimerControls, { attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
      await flushPromises()
      await openPrompts(bar)
      // Both prompts are up for every role: a shut "Create" is the gate's, not a prompt that never opened.
      const prompts = bar.findAll('[data-testid="mapping-prompt"]').map((p) => p.text().split('"').slice(0, 2).join('"') + '"')
      if (prompts.join() !== '"Website","Development"') throw new Error(`prompts shown: ${prompts.join()}`)
      return {
        'an unmapped project\'s "Create"': seen(buttonIn(bar, 'Create "Website"')),
        'an unmapped activity\'s "Create"': seen(buttonIn(bar, 'Create "Development"')),
      }
    },
  },
}
