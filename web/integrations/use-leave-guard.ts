// Holds every navigation away from a screen with unsaved changes until the user discards them.
import { ref } from 'vue'
import { onBeforeRouteLeave, useRouter } from 'vue-router'

export function useLeaveGuard(hasUnsavedChanges: () => boolean) {
  const router = useRouter()
  const asking = ref(false)
  let target: string | null = null
  let discarded = false

  onBeforeRouteLeave((to) => {
    if (discarded || !hasUnsavedChanges()) return true
    target = to.fullPath
    asking.value = true
    return false
  })

  function keepEditing(): void {
    asking.value = false
    target = null
  }

  function discard(): void {
    asking.value = false
    discarded = true
    if (target) void router.push(target)
  }

  return { asking, keepEditing, discard }
}
