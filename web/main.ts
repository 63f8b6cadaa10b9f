import { createApp, h, ref, onMounted } from 'vue'
import { invoke, isDesktopShell, windowLabel } from './core/shell'

// Placeholder until the application frame lands: proves the page reaches the shell.
const Root = {
  setup() {
    const answer = ref('')
    onMounted(async () => {
      if (!isDesktopShell()) {
        answer.value = 'browser'
        return
      }
      try {
        answer.value = `${windowLabel()} ${String(await invoke('plugin:app|version'))}`
      } catch (error) {
        answer.value = `error: ${String(error)}`
      }
    })
    return () => h('main', { 'data-testid': 'shell-answer' }, answer.value)
  },
}

createApp(Root).mount('#app')
