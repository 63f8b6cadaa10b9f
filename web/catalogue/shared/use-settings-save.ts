// "Save changes" of a settings tab: nothing while the name is blank or the role may not edit the catalogue,
// then the user's edits of the record (its form sends only those, through the record's line), a reload and a
// toast. After a failure the edits stay in the form.
import type { Ref } from 'vue'
import { useRoleGates } from '../../core/role-gates'
import type { RecordForm, SubmitOutcome } from '../../core/use-record-form'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'

export interface SettingsSaveOptions {
  record: Readonly<Ref<{ id: string } | null | undefined>>
  /** The workspace of the record on screen. */
  workspaceId: Readonly<Ref<string | null>>
  reload: () => Promise<void>
  done: string
  failed: string
}

export function useSettingsSave<R, V extends { name: string }>(draft: RecordForm<R, V>, options: SettingsSaveOptions) {
  const gates = useRoleGates()

  /** `submit` sends the form's edits through the record's line, to the record's workspace. */
  async function save(submit: (workspaceId: string | null) => Promise<SubmitOutcome>): Promise<void> {
    const id = options.record.value?.id
    // The record's workspace as it is now: the save may leave later, behind another save of the record.
    const workspaceId = options.workspaceId.value
    if (!id || !gates.value.editCatalogue || !draft.values.value.name.trim()) return
    try {
      if ((await submit(workspaceId)) !== 'stored') return
    } catch (error) {
      showFailure(options.failed, error)
      return
    }
    await options.reload()
    showToast({ title: options.done })
  }

  return { save }
}
