// Offers a file to the user through a temporary link. Inside the desktop shell the shell saves it into
// the download folder and then reports where, or why it could not.
import { isDesktopShell, listen, type Unlisten } from '../../core/shell'
import { showToast } from '../../core/ui/toast'

/** What the shell reports once a download has ended. */
export interface DownloadOutcome {
  ok: boolean
  /** The name the file was saved under (numbered when the name was taken). */
  fileName?: string
  error?: string
}

export const DOWNLOAD_EVENT = 'download:finished'

/** Downloads offered in the shell that have not yet been reported. */
let unreported = 0
let listening: Promise<Unlisten> | null = null

/**
 * Tells the user how each download ended in the shell (a browser shows its own download bar): one toast
 * per report, with the name the shell gave it. One listener serves every download under way, so that two
 * quick downloads are not both reported by the first report.
 */
async function reportShellDownload(): Promise<void> {
  unreported += 1
  listening ??= listen<DownloadOutcome>(DOWNLOAD_EVENT, ({ payload }) => {
    if (payload.ok) showToast({ title: `Saved ${payload.fileName ?? 'file'} to Downloads`, color: 'success' })
    else showToast({ title: 'Download failed', description: payload.error, color: 'error' })
    unreported = Math.max(0, unreported - 1)
    if (unreported > 0 || !listening) return
    const stop = listening
    listening = null
    void stop.then((unlisten) => unlisten())
  })
  try {
    await listening
  } catch (failure) {
    // A bridge that could not listen is asked again next time.
    listening = null
    unreported = 0
    throw failure
  }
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
