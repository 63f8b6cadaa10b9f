// Who may see which path: the decision of the route guard, as a pure function.
const signInPaths = new Set(['/login', '/register', '/forgot-password', '/reset-password'])

export function isPublicPath(path: string): boolean {
  return signInPaths.has(path) || path.startsWith('/invite/') || path === '/reports/pdf'
}

export interface Visitor {
  signedIn: boolean
  isAdmin: boolean
}

/** The path to send the visitor to instead, or null to let the navigation go on. */
export function accessRedirect(rawPath: string, visitor: Visitor): string | null {
  // The router matches paths whatever their case: "/ADMIN" opens the admin pages too.
  const path = rawPath.toLowerCase()
  const isPublic = isPublicPath(path)
  if (!visitor.signedIn) return isPublic ? null : '/login'
  if (isPublic && !path.startsWith('/invite/')) return '/'
  if (path.startsWith('/admin') && !visitor.isAdmin) return '/'
  return null
}
