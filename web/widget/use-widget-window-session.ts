// The widget window learns its user once per page load, so one started before anyone signed in sits
// on the sign-in page. A message from the main window's manager means the main window is in use:
// the widget window then asks for its user again and, once signed in, goes back to its own page.
import { onBeforeUnmount, onMounted } from 'vue'
import { useRoute, useRouter } from 'vue-router'
import { useAuth } from '../core/auth'
import { isDesktopShell, listen, windowLabel, type Unlisten } from '../core/shell'
import { TIMER_STATE, WIDGET_DATA, WIDGET_WINDOW } from './messages'

const WIDGET_PATH = '/widget'

export function useWidgetWindowSession(): void {
  if (!isDesktopShell() || windowLabel() !== WIDGET_WINDOW) return
  const route = useRoute()
  const router = useRouter()
  const { user, fetchUser } = useAuth()
  let checking = false

  async function recover(): Promise<void> {
    if (checking || route.path === WIDGET_PATH) return
    checking = true
    try {
      if (!user.value) await fetchUser()
      if (user.value) await router.replace(WIDGET_PATH)
    } finally {
      checking = false
    }
  }

  const unlisteners: Unlisten[] = []
  let unmounted = false
  onMounted(async () => {
    const removers = await Promise.all([listen(TIMER_STATE, () => void recover()), listen(WIDGET_DATA, () => void recover())])
    if (unmounted) removers.forEach((remove) => remove())
    else unlisteners.push(...removers)
  })
  onBeforeUnmount(() => {
    unmounted = true
    unlisteners.splice(0).forEach((remove) => remove())
  })
}
