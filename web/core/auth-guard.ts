// Runs before every navigation: learns the user once per page load, keeps the flags fresh, and
// sends visitors where they may be.
import type { RouteLocationNormalized } from 'vue-router'
import { useAuth } from './auth'
import { useFeatureFlags } from './feature-flags'
import { accessRedirect } from './route-access'

export async function authGuard(to: RouteLocationNormalized): Promise<string | true> {
  const { user, loading, fetchUser } = useAuth()
  if (loading.value && !user.value) await fetchUser()
  if (user.value) await useFeatureFlags().fetchFlags()
  const redirect = accessRedirect(to.path, { signedIn: !!user.value, isAdmin: user.value?.isAdmin === true })
  return redirect ?? true
}
