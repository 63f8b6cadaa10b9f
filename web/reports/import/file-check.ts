// What the upload step accepts, and how it shows a file's size.
import { fileExtension } from './readers'

export const MAX_IMPORT_BYTES = 10 * 1024 * 1024

/** The reason a file is refused, or null when it is accepted. */
export function importFileProblem(file: { name: string; size: number }): string | null {
  const extension = fileExtension(file.name)
  if (extension !== 'csv' && extension !== 'json') return 'Please select a .csv or .json file.'
  if (file.size > MAX_IMPORT_BYTES) return 'File is too large. Maximum size is 10 MB.'
  return null
}

export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`
  return `${(bytes / 1048576).toFixed(1)} MB`
}
