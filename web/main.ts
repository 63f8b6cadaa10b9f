import { createApp } from 'vue'
import './core/ui/fonts'
import './core/ui/theme.css'
import './core/ui/icons'
import App from './core/App.vue'
import { dragRegionPlugin } from './core/drag-region'
import { externalLinkPlugin } from './core/external-links'
import { createAppRouter } from './core/router'
import { updaterPlugin } from './settings/about/updater'
import { timerLiveSync } from './timer/live/timer-live-sync'

externalLinkPlugin()
dragRegionPlugin()

const router = createAppRouter()
const app = createApp(App).use(router).use(timerLiveSync).use(updaterPlugin)
// The first navigation (and with it the user fetch) settles before anything is drawn.
void router.isReady().then(() => app.mount('#app'))
