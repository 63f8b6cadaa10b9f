// The import page's steps: choose a file, read it and propose mappings, review, and import once.
import { computed, ref, shallowRef } from 'vue'
import { errorMessage } from '@/core/api'
import { useIntegrations } from '@/core/integrations'
import { useProjects } from '@/core/requests/projects'
import { useTags } from '@/core/requests/tags'
import { useToast } from '@/core/ui/toast'
import { onWorkspaceSwitch, workspaceTicket } from '@/core/workspace-scope'
import { useRoleGates } from '@/core/role-gates'
import { PartialImportError, type ImportProgress, type ImportRun } from './import-parts'
import { NO_ROWS, type ImportRows } from './import-rows'
import { autoMap, unconfiguredInstanceIds } from './mapping'
import type { DateOrder, ImportMapping, ImportResult } from './types'
import { useTimeEntryImport } from './use-time-entry-import'

export type ImportStep = 'upload' | 'mapping' | 'summary'
export type ImportState = 'confirm' | 'importing' | 'done'
export type DateOrderChoice = 'auto' | DateOrder

function replaceMapping(list: readonly ImportMapping[], importName: string, mapping: ImportMapping): ImportMapping[] {
  return list.map((m) => (m.importName === importName ? mapping : m))
}

export function useImportWizard() {
  const { projects, failed: projectsFailed, fetch: fetchProjects } = useProjects()
  const { tags, failed: tagsFailed, fetch: fetchTags } = useTags()
  const { integrations, fetch: fetchIntegrations } = useIntegrations()
  const gates = useRoleGates()
  const canCreate = computed(() => gates.value.editCatalogue)
  const importer = useTimeEntryImport()
  const toast = useToast()
  // The kind found in a file of an earlier visit says nothing about this one.
  importer.clearDetectedFormat()

  const step = ref<ImportStep>('upload')
  const file = shallowRef<File | null>(null)
  const parsing = ref(false)
  const error = ref('')
  const rows = shallowRef<ImportRows>(NO_ROWS)
  const projectMappings = ref<ImportMapping[]>([])
  const tagMappings = ref<ImportMapping[]>([])
  const dateOrder = ref<DateOrderChoice>('auto')
  const importState = ref<ImportState>('confirm')
  const result = ref<ImportResult | null>(null)
  const importError = ref('')
  const progress = ref<ImportProgress>({ stored: 0, total: 0 })
  /** The import sent from the summary, kept after a failure to resume it. */
  let run: ImportRun | null = null
  /** Whether the import stopped with parts not stored, which a resume sends. */
  const canResume = ref(false)
  /** Whether the mappings may still be changed and the import made from them: the service surely stored nothing. */
  const canChangeMappings = ref(true)
  /** The workspace whose projects and tags the mappings name: the import goes there. */
  const mappedWorkspaceId = ref<string | null>(null)

  const figures = computed(() => rows.value.overview.figures)
  const unconfiguredIntegrations = computed(() => {
    const enabled = new Set(integrations.value.flatMap((kind) => kind.instances.filter((i) => i.enabled).map((i) => i.instanceId)))
    return unconfiguredInstanceIds(rows.value.overview.instanceIds, enabled)
  })
  const newProjectCount = computed(() => projectMappings.value.filter((m) => m.action === 'create').length)
  const newTagCount = computed(() => tagMappings.value.filter((m) => m.action === 'create').length)

  function chooseFile(chosen: File): void {
    file.value = chosen
    error.value = ''
    importer.clearDetectedFormat()
  }

  function clearFile(): void {
    file.value = null
    error.value = ''
    importer.clearDetectedFormat()
  }

  async function readFile(): Promise<void> {
    const chosen = file.value
    if (!chosen || parsing.value) return
    error.value = ''
    parsing.value = true
    const ticket = workspaceTicket()
    // The file is read while the lists load; a failure to read it is told once they have.
    const reading = chosen.arrayBuffer()
    reading.catch(() => {})
    try {
      await Promise.all([fetchProjects(), fetchTags(), fetchIntegrations()])
      // Mapped against an empty list, every name would become a new (duplicate) project or tag.
      if (projectsFailed.value || tagsFailed.value) {
        error.value = 'Failed to load your projects and tags. Please try again.'
        return
      }
      const parsed = importer.parseFile(chosen.name, await reading, dateOrder.value === 'auto' ? null : dateOrder.value)
      // Mapped against another workspace's lists, the names would match the wrong records.
      if (!ticket.stillActive()) return
      if (parsed.count === 0) {
        error.value = 'No entries found in file.'
        return
      }
      rows.value = parsed
      // Names matching no record are created, or skipped for a user who may create none.
      projectMappings.value = autoMap(parsed.overview.projectNames, projects.value, canCreate.value)
      tagMappings.value = autoMap(parsed.overview.tagNames, tags.value, canCreate.value)
      mappedWorkspaceId.value = ticket.workspaceId
      step.value = 'mapping'
    } catch (failure) {
      error.value = (failure instanceof Error && failure.message) || 'Failed to parse file.'
    } finally {
      parsing.value = false
    }
  }

  function setProjectMapping(importName: string, mapping: ImportMapping): void {
    projectMappings.value = replaceMapping(projectMappings.value, importName, mapping)
  }

  function setTagMapping(importName: string, mapping: ImportMapping): void {
    tagMappings.value = replaceMapping(tagMappings.value, importName, mapping)
  }

  /**
   * Sends the import once: a second press, or one after the answer, does nothing. A failure after some
   * parts were stored keeps what they created as the result, beside the error, and offers to resume.
   */
  async function runImport(): Promise<void> {
    if (importState.value !== 'confirm') return
    run = importer.newImport(rows.value, projectMappings.value, tagMappings.value, mappedWorkspaceId.value)
    await sendParts(run)
  }

  /** After a failure, sends the parts the service has not stored, with the same key. */
  async function resumeImport(): Promise<void> {
    if (importState.value !== 'done' || !canResume.value || !run) return
    await sendParts(run)
  }

  async function sendParts(current: ImportRun): Promise<void> {
    importState.value = 'importing'
    importError.value = ''
    canResume.value = false
    try {
      const onProgress = (now: ImportProgress) => (progress.value = now)
      result.value = await current.continue(onProgress)
      toast.add({ title: `Imported ${result.value.created} time entries`, color: 'success' })
    } catch (failure) {
      const partial = failure instanceof PartialImportError ? failure : null
      const reason = errorMessage(partial ? partial.reason : failure) ?? 'Import failed.'
      if (partial) result.value = partial.stored
      importError.value = partial ? `${reason} ${partial.message}` : reason
      canResume.value = !current.finished
      toast.add({ title: 'Import failed', color: 'error' })
    } finally {
      canChangeMappings.value = current.storedNothing
      importState.value = 'done'
    }
  }

  /** From the review, or after a failed import, back to the mappings to change them and try again. */
  function backToMapping(): void {
    if (importState.value === 'importing' || !canChangeMappings.value) return
    importState.value = 'confirm'
    importError.value = ''
    step.value = 'mapping'
  }

  // Mappings name the old workspace's records: read the kept file again for the new one. An import under
  // way or done stays on screen, since it went to the workspace it was made for.
  onWorkspaceSwitch(() => {
    if (importState.value === 'importing' || !canChangeMappings.value) return
    step.value = 'upload'
    rows.value = NO_ROWS
    projectMappings.value = []
    tagMappings.value = []
    importState.value = 'confirm'
    importError.value = ''
  })

  return {
    step,
    file,
    parsing,
    error,
    rows,
    projectMappings,
    tagMappings,
    dateOrder,
    importState,
    result,
    importError,
    progress,
    canResume,
    canChangeMappings,
    figures,
    unconfiguredIntegrations,
    newProjectCount,
    newTagCount,
    detectedFormat: importer.detectedFormat,
    projects,
    tags,
    canCreate,
    chooseFile,
    clearFile,
    readFile,
    setProjectMapping,
    setTagMapping,
    runImport,
    resumeImport,
    backToMapping,
  }
}
