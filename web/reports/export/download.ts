// Offers a file to the user through a temporary link. Inside the desktop shell the shell saves it into
// the download folder and then reports where, or why it could not.
import { isDesktopShell, listen } from '../../core/shell'
import { showToast } from '../../core/ui/toast'

/** What the shell reports once a download has ended. */
export interface DownloadOutcome {
  ok: boolean
  /** The name the file was saved under (numbered when the name was taken). */
  fileName?: string
  error?: string
}

export const DOWNLOAD_EVENT = 'download:finished'

/** Tells the user how a download ended in the shell; a browser shows its own download bar. */
async function reportShellDownload(): Promise<void> {
  const unlisten = await listen<DownloadOutcome>(DOWNLOAD_EVENT, ({ payload }) => {
    unlisten()
    if (payload.ok) showToast({ title: `Saved ${payload.fileName ?? 'file'} to Downloads`, color: 'success' })
    else showToast({ title: 'Download failed', description: payload.error, color: 'error' })
  })
}

export async function downloadBlob(data: BlobPart, type: string, fileName: string): Promise<void> {
  if (isDesktopShell()) await reportShellDownload()
  const url = URL.createObjectURL(new Blob([data], { type }))
  const link = document.createElement('a')
  link.href = url
  link.download = fileName
  link.style.display = 'none'
  document.body.appendChild(link)
  link.click()
  link.remove()
  URL.revokeObjectURL(url)
}
