// Whether the window is at least as wide as the large breakpoint, following resizes.
import { onBeforeUnmount, ref, type Ref } from 'vue'

const QUERY = '(min-width: 1024px)'

export function useWideScreen(): Ref<boolean> {
  const media = typeof window !== 'undefined' && window.matchMedia ? window.matchMedia(QUERY) : null
  const wide = ref(media?.matches ?? true)
  const onChange = (event: MediaQueryListEvent) => (wide.value = event.matches)
  media?.addEventListener('change', onChange)
  onBeforeUnmount(() => media?.removeEventListener('change', onChange))
  return wide
}
