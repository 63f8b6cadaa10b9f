// Lets session code navigate without importing the router (which imports the session).
import type { Router } from 'vue-router'

let appRouter: Router | null = null

export function registerRouter(router: Router): void {
  appRouter = router
}

export async function navigateTo(path: string): Promise<void> {
  if (appRouter) await appRouter.push(path)
}

/** Runs the route guard again for where the window is, as if it navigated there anew. */
export async function revisitCurrentRoute(): Promise<void> {
  if (!appRouter) return
  const { path, query, hash } = appRouter.currentRoute.value
  await appRouter.replace({ path, query, hash, force: true })
}
