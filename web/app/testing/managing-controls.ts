// The controls that change the workspace's catalogue, rates, settings and members, on the pages that hold them,
// and the service answers those pages load.
import { flushPromises, type VueWrapper } from '@vue/test-utils'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import UButton from '@/core/ui/UButton.vue'
import USelect from '@/core/ui/USelect.vue'
import ImportFileUpload from '@/reports/import/ImportFileUpload.vue'
import { buttonIn, findIn, MANAGERS, openPage, OWNER, seen, type GatedPage, type Seen } from './gated-controls'

const project = (id: string, name: string, clientId: string | null) => ({ id, name, color: '#10b981', description: null, currency: 'EUR', clientId, archived: false })
const client = { id: 'c1', name: 'Globex', color: '#f59e0b', description: null, currency: 'CZK' }
const tag = { id: 't1', name: 'rush', color: '#6366f1', createdAt: '2026-01-01T00:00:00Z' }
const step = { id: 'r1', rate: 15000, effectiveFrom: '2026-01-05' }
const tagStep = { ...step, id: 'r2', tagId: 't1' }
const ok = (body: unknown): ScriptedAnswer => ({ status: 200, body })

/** What the pages below load: a project of a client, one without, a tag, one step in every history. */
export const MANAGED_ROUTES: Record<string, ScriptedAnswer> = {
  'GET /api/projects': ok([project('p1', 'Orbit', 'c1'), project('p2', 'Loose', null)]),
  'GET /api/projects/p1': ok(project('p1', 'Orbit', 'c1')),
  'GET /api/projects/stats': ok({}),
  'GET /api/projects/p1/rate': ok([step]),
  'GET /api/projects/p1/rates': ok([tagStep]),
  'GET /api/clients': ok([client]),
  'GET /api/clients/c1': ok(client),
  'GET /api/clients/c1/rate': ok([step]),
  'GET /api/clients/c1/rates': ok([tagStep]),
  'GET /api/tags': ok([tag]),
  'GET /api/tags/t1': ok(tag),
  'GET /api/tags/stats': ok({}),
  'GET /api/integrations': ok([]),
  'GET /api/workspaces/crew/rates': ok([step]),
  'GET /api/workspaces/crew/members': ok([
    { userId: 'me', userName: 'Ada', userEmail: 'ada@example.test', role: 'member' },
    { userId: 'o2', userName: 'Olga', userEmail: 'olga@example.test', role: 'owner' },
  ]),
  'GET /api/workspaces/crew/invitations': ok([{ id: 'i1', email: 'bo@example.test', role: 'member', expiresAt: '2999-01-01T00:00:00Z' }]),
}

const catalogue = { opensFor: MANAGERS }
const rates = { opensFor: MANAGERS }

function section(wrapper: VueWrapper, name: string) {
  return wrapper.find(`section[aria-label="${name}"]`)
}

interface SelectProps {
  items: Array<{ label: string; value: string }>
  ariaLabel?: string
  modelValue?: string
}

/** The selects of a page (a generic component, whose props the finder cannot type). */
function selects(wrapper: VueWrapper): Array<VueWrapper & { props<K extends keyof SelectProps>(key: K): SelectProps[K] }> {
  return wrapper.findAllComponents(USelect) as never
}

function choose(wrapper: VueWrapper, ariaLabel: string, value: string) {
  selects(wrapper).find((s) => s.props('ariaLabel') === ariaLabel)?.vm.$emit('update:modelValue', value)
  return flushPromises()
}

/** A list page's "New …" button and, where the list has one, a row's trash button. */
function listPage(path: string, label: string, rowDelete: string | null): GatedPage {
  return {
    controls: { [label]: catalogue, ...(rowDelete ? { [`a row's "${rowDelete}"`]: catalogue } : {}) },
    async read() {
      const page = await openPage(path)
      const found: Record<string, Seen> = { [label]: seen(buttonIn(page, label.replace(/"/g, ''))) }
      if (rowDelete) found[`a row's "${rowDelete}"`] = seen(page.find(`[aria-label="${rowDelete}"]`))
      return found
    },
  }
}

/** A record's settings tab: "Save changes" and the danger zone's "Delete". */
async function settingsTab(path: string): Promise<{ page: VueWrapper; found: Record<string, Seen> }> {
  const page = await openPage(path)
  const found = {
    '"Save changes"': seen(buttonIn(page, 'Save changes')),
    'the danger zone\'s "Delete"': seen(buttonIn(section(page, 'Danger zone'), 'Delete')),
  }
  return { page, found }
}
const settingsControls = { '"Save changes"': catalogue, 'the danger zone\'s "Delete"': catalogue }

/** A record's rates tab: its own history and the first tag's, each with "Add" and a step's trash button. */
function ratesTab(path: string, own: string): GatedPage {
  return {
    controls: { [`${own} "Add"`]: rates, [`${own} "Delete rate"`]: rates, 'a tag rate\'s "Add"': rates, 'a tag rate\'s "Delete rate"': rates },
    async read() {
      const page = await openPage(path)
      const tagRow = section(page, 'Tag rates').find('[aria-expanded]')
      if (tagRow.exists()) await tagRow.trigger('click')
      return {
        [`${own} "Add"`]: seen(buttonIn(section(page, own), 'Add')),
        [`${own} "Delete rate"`]: seen(findIn(section(page, own), '[aria-label="Delete rate"]')),
        'a tag rate\'s "Add"': seen(buttonIn(section(page, 'Tag rates'), 'Add')),
        'a tag rate\'s "Delete rate"': seen(findIn(section(page, 'Tag rates'), '[aria-label="Delete rate"]')),
      }
    },
  }
}

const IMPORT_FILE = new File(['project,tags,startTime,duration\nBrand new,later,2024-03-02T09:00:00Z,60'], 'a.csv')

export const MANAGING_PAGES: Record<string, GatedPage> = {
  '/projects': listPage('/projects', '"New project"', 'Delete Orbit'),
  '/clients': listPage('/clients', '"New client"', null),
  '/tags': listPage('/tags', '"New tag"', 'Delete rush'),
  'project settings': {
    controls: settingsControls,
    read: async () => (await settingsTab('/projects/p1/settings')).found,
  },
  'client settings': {
    controls: { ...settingsControls, 'Projects "Add"': catalogue, 'Projects "Remove Orbit"': catalogue },
    async read() {
      const { page, found } = await settingsTab('/clients/c1/settings')
      await choose(page, 'Project to assign', 'p2')
      const projects = section(page, 'Projects')
      return { ...found, 'Projects "Add"': seen(buttonIn(projects, 'Add')), 'Projects "Remove Orbit"': seen(findIn(projects, '[aria-label="Remove Orbit"]')) }
    },
  },
  'tag settings': {
    controls: settingsControls,
    read: async () => (await settingsTab('/tags/t1/settings')).found,
  },
  'project rates': ratesTab('/projects/p1/rates', 'Project rate'),
  'client rates': ratesTab('/clients/c1/rates', 'Client rate'),
  'import mappings': {
    controls: { '"Create new" for a project and a tag': catalogue },
    async read() {
      const page = await openPage('/reports/import')
      page.findComponent(ImportFileUpload).vm.$emit('file-selected', IMPORT_FILE)
      await flushPromises()
      const next = page.findAllComponents(UButton).find((b) => b.props('label') === 'Next')!
      if (next.props('disabled') !== true) await next.trigger('click')
      await flushPromises()
      // Offered in the choices, and proposed for the names that match no record.
      const mappings = selects(page).filter((s) => /mappings: /.test(s.props('ariaLabel') ?? ''))
      const creates = mappings.map((s) => s.props('items').some((item) => item.value === 'create') && s.props('modelValue') === 'create')
      return { '"Create new" for a project and a tag': { open: creates.length === 2 && creates.every(Boolean) } }
    },
  },
  'workspace General': {
    controls: { '"Save"': { opensFor: MANAGERS } },
    read: async () => ({ '"Save"': seen(buttonIn(await openPage('/workspace/settings'), 'Save')) }),
  },
  'workspace Rates': {
    controls: { 'the currency\'s "Save"': { opensFor: MANAGERS }, 'Default hourly rate "Add"': rates, 'Default hourly rate "Delete rate"': rates },
    async read() {
      const page = await openPage('/workspace/settings/rates')
      await choose(page, 'Currency', 'USD')
      const history = section(page, 'Default hourly rate')
      return {
        'the currency\'s "Save"': seen(buttonIn(section(page, 'Currency'), 'Save')),
        'Default hourly rate "Add"': seen(buttonIn(history, 'Add')),
        'Default hourly rate "Delete rate"': seen(findIn(history, '[aria-label="Delete rate"]')),
      }
    },
  },
  'workspace Danger zone': {
    controls: { '"Delete"': { opensFor: OWNER } },
    read: async () => ({ '"Delete"': seen(buttonIn(await openPage('/workspace/settings/danger'), 'Delete')) }),
  },
  'workspace Members': {
    controls: { "another member's role change and removal": { opensFor: OWNER } },
    read: async () => ({ "another member's role change and removal": seen((await openPage('/workspace/settings/members')).find('[aria-label="Actions for Olga"]')) }),
  },
  'workspace Invitations': {
    controls: { '"Invite"': { opensFor: MANAGERS }, "an invitation's cancel": { opensFor: MANAGERS } },
    async read() {
      const page = await openPage('/workspace/settings/invitations')
      return { '"Invite"': seen(buttonIn(page, 'Invite')), "an invitation's cancel": seen(page.find('[aria-label="Cancel the invitation of bo@example.test"]')) }
    },
  },
  'the member filter of the reports': {
    controls: { '"Member"': { opensFor: MANAGERS } },
    read: async () => ({ '"Member"': seen((await openPage('/reports')).find('[aria-label="Member"]')) }),
  },
}
