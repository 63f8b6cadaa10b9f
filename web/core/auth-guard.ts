// Runs before every navigation: learns the user once per page load, keeps the flags fresh, and
// sends visitors where they may be.
import type { RouteLocationNormalized } from 'vue-router'
import { sessionCheckWaitMs, useAuth } from './auth'
import { useFeatureFlags } from './feature-flags'
import { revisitCurrentRoute } from './navigation'
import { accessRedirect } from './route-access'
import { isDesktopShell } from './shell'

export async function authGuard(to: RouteLocationNormalized): Promise<string | true> {
  const { user, loading, unanswered, fetchUser } = useAuth()
  // A service that keeps the answer does not keep the window blank; once it answers, the window's
  // route is decided again with the user it names.
  if (loading.value && !user.value && !unanswered.value)
    await fetchUser({ waitMs: sessionCheckWaitMs, onLateAnswer: () => void revisitCurrentRoute() })
  if (user.value) await useFeatureFlags().fetchFlags()
  // Meanwhile, in the shell, the stored token (without one nothing is asked) is what is known of the session.
  const signedIn = !!user.value || (unanswered.value && isDesktopShell())
  const redirect = accessRedirect(to.path, { signedIn, isAdmin: user.value?.isAdmin === true })
  return redirect ?? true
}
