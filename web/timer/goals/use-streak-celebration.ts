// The streak banner's one decision, taken when it is mounted: it shows for a celebrated streak
// that was never dismissed in this browser; later values neither show nor hide it.
import { readonly, ref } from 'vue'
import { celebrationLine, celebrationTitle, dismissalKey, mayCelebrate } from './streak-celebration'
import type { Streak } from './types'

export function useStreakCelebration(values: Readonly<Streak>) {
  const celebrated = { streak: values.streak, isNewPersonalBest: values.isNewPersonalBest }
  const key = dismissalKey(celebrated)
  const visible = ref(mayCelebrate(celebrated) && localStorage.getItem(key) === null)

  function dismiss(): void {
    visible.value = false
    localStorage.setItem(key, 'true')
  }

  return {
    visible: readonly(visible),
    personalBest: celebrated.isNewPersonalBest,
    title: celebrationTitle(celebrated),
    line: celebrationLine(celebrated),
    dismiss,
  }
}
