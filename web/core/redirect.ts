// Where to go after signing in: only a path inside this app, never another site.
export function safeRedirect(value: unknown): string {
  if (typeof value !== 'string') return '/'
  if (!value.startsWith('/')) return '/'
  // "//host" and "/\host" are read by browsers as another site.
  if (value[1] === '/' || value[1] === '\\') return '/'
  if (/[\u0000-\u001f\u007f]/.test(value)) return '/'
  return value
}
